// Reads a demo file (docs/demo-format.md) as a stream: the header, then one
// event at a time, every line and every limit of the format checked as it
// comes. Only a buffer and one line's words are held, so memory stays flat
// however long the file, and a word too long to be one is kept only as far
// as a message shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/demo/demo.h"
#include "platform/program.h"

namespace veld {

// A file that is not a demo this build can play: `line` is where reading
// stopped (1-based).
struct DemoError {
  int line;
  std::string what;
};

// Where a demo's bytes come from, a piece at a time.
class DemoSource {
 public:
  virtual ~DemoSource() = default;
  // Up to `size` bytes into `data`; 0 at the end. Throws DemoError (its
  // line filled in by the reader) when the bytes cannot be read.
  virtual size_t Read(char* data, size_t size) = 0;
};

// A demo's text held in memory (the page's, a test's).
class DemoTextSource final : public DemoSource {
 public:
  explicit DemoTextSource(std::string_view text) : text_(text) {}
  size_t Read(char* data, size_t size) override;

 private:
  std::string_view text_;
};

// The words of a demo's lines, as the format splits them: at spaces and
// tabs, a CR before the line's end ignored, blank lines and # comments
// skipped.
class DemoWords {
 public:
  // The longest word kept; no word of a demo is half as long.
  static constexpr size_t kMaxWord = 64;

  explicit DemoWords(DemoSource& source);
  // Moves to the next line holding a word that is no comment; false at the
  // file's end.
  bool NextLine();
  // The next word of the line; false at its end.
  bool NextWord();
  std::string_view Word() const { return {word_, word_size_}; }
  bool WordCut() const { return word_cut_; }  // longer than kMaxWord
  int Line() const { return line_; }          // lines begun so far

 private:
  int Peek(size_t ahead = 0);
  bool Fill(size_t want);
  bool AtBlank(int c);
  bool AtLineEnd(int c);
  void SkipBlanks();
  void SkipLine();

  DemoSource& source_;
  std::unique_ptr<char[]> buffer_;
  size_t pos_ = 0, end_ = 0;
  bool source_done_ = false;
  bool line_open_ = false;  // bytes of the current line not yet consumed
  int line_ = 0;
  char word_[kMaxWord];
  size_t word_size_ = 0;
  bool word_cut_ = false;
};

class DemoReader {
 public:
  // Reads the header (and the language line, if any). Throws DemoError.
  // Program names must be in `programs`.
  DemoReader(DemoSource& source, ProgramTable programs);
  DemoReader(const DemoReader&) = delete;
  DemoReader& operator=(const DemoReader&) = delete;

  const DemoHeader& Header() const { return header_; }
  // The next event; false once the end line has been read and nothing but
  // blank lines and comments followed it. Throws DemoError.
  bool Next(DemoEvent& event);
  uint64_t Ticks() const { return ticks_; }  // of the events read so far

 private:
  [[noreturn]] void Fail(std::string what) const;
  [[noreturn]] void CutShort(const char* what) const;
  // Moves to the next line and reads its first word.
  void NextLineOrCutShort(const char* what);
  std::string Quoted() const;  // the word just read, for a message
  // Reads the line's words after its first, at most `most`, into
  // line_words_; the number of all its words (most + 2 when there are more).
  size_t Collect(size_t most);
  // The line must have `n` words in all.
  void Want(size_t n, const char* shape);
  void ReadHeader();
  void ReadConfig();
  void ReadLanguages();
  std::string ProgramName(std::string_view word) const;
  void ReadLine(DemoEvent& e);
  void ReadKey(DemoEvent& e, bool held);
  void ReadTimer(DemoEvent& e);
  void ReadScreen(DemoEvent& e);
  void ReadEnd(DemoEvent& e);
  void ReadCalls(DemoEvent& e);
  void Count(const DemoEvent& e);
  void CheckPace();

  DemoWords words_;
  ProgramTable programs_;
  DemoHeader header_;
  std::vector<std::string> line_words_;  // a line's words after its first
  bool line_pending_ = false;            // a line's first word is read but not yet taken
  bool in_calls_ = false;                // reading a line of call tokens
  bool done_ = false;
  DemoEvent::Kind last_kind_ = DemoEvent::Kind::End;  // none yet: no key may come
  uint64_t calls_ = 0;
  uint64_t ticks_ = 0;
  uint64_t frames_ = 0;
};

// Every event of a demo's text at once, for small demos (tests, the fuzzer).
// Throws DemoError.
Demo ReadDemo(std::string_view text, ProgramTable programs);

}  // namespace veld
