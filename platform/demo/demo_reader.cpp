/*
 * Turns a demo's bytes into a header and events in three layers: a DemoSource hands over pieces,
 * DemoWords splits them into lines and words, and DemoReader checks the words and gives them
 * meaning. The reader's constructor takes the header and any language lines and stops with the
 * first event line's first word already read. Next goes on from there, giving one event for a
 * line, or one for each token on a line of calls. Calls also add to running totals that are held
 * against the format's limits. A failed check throws DemoError with the line reached.
 */
#include "platform/demo/demo_reader.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/demo/demo_text.h"

namespace veld {
namespace {

constexpr size_t kBufferBytes = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Plain decimal digits, no sign, at most `max`.
std::optional<uint64_t> Number(std::string_view s, uint64_t max) {
  // Nineteen digits always fit in 64 bits, so from_chars cannot overflow and its result needs no
  // check; twenty might not fit. Leading zeros are accepted but count towards the nineteen.
  if (s.empty() || s.size() > 19) return std::nullopt;
  for (char c : s)
    if (!IsDigit(c)) return std::nullopt;
  uint64_t value = 0;
  std::from_chars(s.data(), s.data() + s.size(), value);
  if (value > max) return std::nullopt;
  return value;
}

std::optional<int> Setting(std::string_view s) {
  bool minus = !s.empty() && s[0] == '-';
  // The range is that of a signed 16-bit number, hence one more on the negative side. A lone '-'
  // leaves no digits and is refused, as is a '+'.
  std::optional<uint64_t> n = Number(minus ? s.substr(1) : s, minus ? 32768 : 32767);
  if (!n) return std::nullopt;
  return minus ? -static_cast<int>(*n) : static_cast<int>(*n);
}

bool Known(ProgramTable programs, std::string_view name) {
  for (const ProgramEntry& e : programs)
    if (e.name == name) return true;
  return false;
}

std::string Seconds(uint64_t ticks) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(ticks) / kDemoTicksPerSecond);
  return text;
}

}  // namespace

// --- Sources ---------------------------------------------------------------------

size_t DemoTextSource::Read(char* data, size_t size) {
  const size_t n = std::min(size, text_.size());
  std::memcpy(data, text_.data(), n);
  // The view shrinks from the front, so once the text is used up Read gives 0, which Fill takes as
  // the end. The text itself is not copied and must outlive the source.
  text_.remove_prefix(n);
  return n;
}

// --- Words -----------------------------------------------------------------------

DemoWords::DemoWords(DemoSource& source) : source_(source), buffer_(new char[kBufferBytes]) {}

// Makes `want` bytes available from pos_ while the file has them.
bool DemoWords::Fill(size_t want) {
  while (end_ - pos_ < want && !source_done_) {
    // Unread bytes move to the front to make room, so a pointer into the buffer does not survive a
    // Fill; NextWord copies its word out for that reason. Peek asks for two bytes at most, so
    // there is always room left and a read of 0 can only mean the end.
    std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    size_t n = 0;
    try {
      n = source_.Read(buffer_.get() + end_, kBufferBytes - end_);
    } catch (DemoError& e) {
      // The source does not know the line. Before the first line has begun line_ is 0, and 1 is
      // reported.
      e.line = line_ > 0 ? line_ : 1;
      throw;
    }
    // A short read is not the end; only 0 is, and after it the source is not asked again.
    if (n == 0) source_done_ = true;
    end_ += n;
  }
  return end_ - pos_ >= want;
}

// The byte `ahead` of the next, or -1 past the file's end.
int DemoWords::Peek(size_t ahead) {
  if (pos_ + ahead >= end_ && !Fill(ahead + 1)) return -1;
  // Through unsigned char, a byte such as 0xFF comes out as 255 and cannot be mistaken for the -1
  // of the file's end.
  return static_cast<unsigned char>(buffer_[pos_ + ahead]);
}

bool DemoWords::AtBlank(int c) { return c == ' ' || c == '\t'; }

// A CR counts only right before the line's end.
bool DemoWords::AtLineEnd(int c) {
  // The file's end closes a line too, so the last one needs no newline.
  if (c == '\n' || c < 0) return true;
  if (c != '\r') return false;
  // Looks one past the next byte, so `c` must be the byte at pos_, not a later one.
  const int next = Peek(1);
  return next == '\n' || next < 0;
}

void DemoWords::SkipBlanks() {
  while (AtBlank(Peek())) ++pos_;
}

void DemoWords::SkipLine() {
  line_open_ = false;
  while (pos_ < end_ || Fill(1)) {
    const char* start = buffer_.get() + pos_;
    const void* newline = std::memchr(start, '\n', end_ - pos_);
    if (newline) {
      pos_ += static_cast<size_t>(static_cast<const char*>(newline) - start) + 1;
      return;
    }
    // No newline in what is buffered: all of it is dropped and Fill brings the next piece, so a
    // comment of any length passes through the same buffer.
    pos_ = end_;
  }
}

bool DemoWords::NextLine() {
  // Drops whatever the caller left unread, such as the extra words at which Collect gave up.
  if (line_open_) SkipLine();
  while (Peek() >= 0) {
    // Blank and comment lines count as well, so that messages name the file's own line.
    ++line_;
    line_open_ = true;
    SkipBlanks();
    const int c = Peek();
    // A '#' starts a comment only as the first character of a line's first word; further on it is
    // part of an ordinary word. The word is left unread for NextWord.
    if (!AtLineEnd(c) && c != '#') return true;
    SkipLine();
  }
  return false;
}

bool DemoWords::NextWord() {
  // Reset even when no word follows, so Word() is then empty. A view from an earlier Word() shows
  // the new bytes after this call.
  word_size_ = 0;
  word_cut_ = false;
  if (!line_open_) return false;
  SkipBlanks();
  int c = Peek();
  if (AtLineEnd(c)) return false;
  while (!AtBlank(c) && !AtLineEnd(c)) {
    // Bytes beyond kMaxWord are dropped but still consumed, so the next word begins where it
    // should.
    if (word_size_ < kMaxWord)
      word_[word_size_++] = static_cast<char>(c);
    else
      word_cut_ = true;
    ++pos_;
    c = Peek();
  }
  return true;
}

// --- The reader ------------------------------------------------------------------

DemoReader::DemoReader(DemoSource& source, ProgramTable programs)
    : words_(source), programs_(programs) {
  ReadHeader();
  ReadLanguages();
}

void DemoReader::Fail(std::string what) const { throw DemoError{words_.Line(), std::move(what)}; }

// A demo that stops before its end line is cut short.
void DemoReader::CutShort(const char* what) const {
  // Line() counts the lines begun, and the absent one would be the next: after 12 lines the
  // message names 13.
  throw DemoError{words_.Line() + 1,
                  std::string("the file ends where ") + what + " should be; is it cut short?"};
}

void DemoReader::NextLineOrCutShort(const char* what) {
  if (!words_.NextLine()) CutShort(what);
  // NextLine stops only at a line that has a word, so the result needs no check.
  words_.NextWord();
}

std::string DemoReader::Quoted() const { return QuotedBytes(words_.Word(), words_.WordCut()); }

size_t DemoReader::Collect(size_t most) {
  line_words_.clear();
  while (words_.NextWord()) {
    // Gives up at the first word too many, so line_words_ never outgrows `most`. For `most` 1, a
    // line of one word gives 1, of two gives 2, and of any more 3.
    if (line_words_.size() == most) return most + 2;
    line_words_.emplace_back(words_.Word());
  }
  return line_words_.size() + 1;
}

void DemoReader::Want(size_t n, const char* shape) {
  if (Collect(n - 1) != n) Fail(std::string("expected '") + shape + "'");
}

void DemoReader::ReadHeader() {
  NextLineOrCutShort("the format line");
  if (words_.Line() == 1 && words_.Word().starts_with(kByteOrderMark))
    Fail("not a demo: the file starts with a UTF-8 byte-order mark");
  const std::string version = std::to_string(kDemoFormatVersion);
  // Compared before Collect, which overwrites the word; the clock, config and start lines do the
  // same.
  const bool named = words_.Word() == kDemoFormatName;
  if (Collect(1) != 2 || !named)
    Fail(std::string("not a demo: the first line must be '") + kDemoFormatName + " " + version +
         "'");
  // Compared as text, so a version written with a leading zero is refused.
  if (line_words_[0] != version)
    Fail("demo format version " + QuotedBytes(line_words_[0]) +
         " is not known; this build plays version " + version);
  NextLineOrCutShort("the clock line");
  const bool clocked = words_.Word() == "clock";
  // Collect must run first: line_words_[0] exists only when it returned 2.
  std::optional<int32_t> clock =
      Collect(1) == 2 && clocked ? ParseClock(line_words_[0]) : std::nullopt;
  if (!clock) Fail("expected 'clock HH:MM:SS.CC'");
  header_.clock_centis = *clock;
  ReadConfig();
  NextLineOrCutShort("the start line");
  const bool start = words_.Word() == "start";
  if (Collect(1) != 2 || !start) Fail("expected 'start PROGRAM'");
  header_.program = ProgramName(line_words_[0]);
}

void DemoReader::ReadConfig() {
  NextLineOrCutShort("the config line");
  const bool config = words_.Word() == "config";
  if (Collect(4) != 5 || !config) Fail("expected 'config WALL KEYS SPEED FLAG'");
  for (size_t i = 0; i < 4; ++i) {
    std::optional<int> v = Setting(line_words_[i]);
    if (!v) Fail("config: " + QuotedBytes(line_words_[i]) + " is not a setting (-32768..32767)");
    header_.config[i] = *v;
  }
}

// An English run says so right after its header; a Japanese one says
// nothing, so its demo reads as it always did.
void DemoReader::ReadLanguages() {
  for (;;) {
    NextLineOrCutShort("an event");
    if (words_.Word() != "lang") break;
    Want(2, "lang en");
    std::optional<Language> language = ParseLanguage(line_words_[0]);
    if (!language)
      Fail("lang: " + QuotedBytes(line_words_[0]) + " is not " + LanguageCodesInWords());
    header_.language = *language;
  }
  // The loop ends with an event line's first word read. The flag makes Next use that word instead
  // of moving on and losing the line.
  line_pending_ = true;
}

std::string DemoReader::ProgramName(std::string_view word) const {
  if (!Known(programs_, word)) Fail("no program is called " + QuotedBytes(word));
  return std::string(word);
}

bool DemoReader::Next(DemoEvent& e) {
  if (done_) return false;
  // Clears what a reused event still holds, since the line readers set only the fields of their
  // own kind.
  e = DemoEvent{};
  // A line of calls gives an event for each token; when its words run out, reading goes on with
  // the next line.
  if (in_calls_ && words_.NextWord()) {
    ReadCalls(e);
  } else {
    in_calls_ = false;
    if (!line_pending_) NextLineOrCutShort("an event");
    line_pending_ = false;
    ReadLine(e);
  }
  // Taken before the check for trailing lines moves the line count on.
  e.line = words_.Line();
  last_kind_ = e.kind;
  // The rest of the file is looked at before the end event is returned, so a caller never receives
  // an end that has more behind it.
  if (e.kind == DemoEvent::Kind::End) {
    // Nothing but blank lines and comments may follow.
    if (words_.NextLine()) Fail("nothing may follow the end line");
    done_ = true;
  }
  return true;
}

// A line starting with its first word, already read.
void DemoReader::ReadLine(DemoEvent& e) {
  // This view changes as soon as another word is read, so it is compared before the line's reader
  // is called.
  const std::string_view word = words_.Word();
  if (word == "key" || word == "held") {
    ReadKey(e, word == "held");
  } else if (word == "timer") {
    ReadTimer(e);
  } else if (word == "screen") {
    ReadScreen(e);
  } else if (word == "lang") {
    Want(2, "lang en");
    Fail("lang belongs right after the start line");
  } else if (word == "run") {
    Want(2, "run PROGRAM");
    e.kind = DemoEvent::Kind::Program;
    e.text = ProgramName(line_words_[0]);
  } else if (word == "end") {
    ReadEnd(e);
  } else {
    // Any other word is tried as a token of calls, so a misspelt event name fails in ReadCalls.
    in_calls_ = true;
    ReadCalls(e);
  }
}

void DemoReader::ReadKey(DemoEvent& e, bool held) {
  Want(2, held ? "held KEY" : "key KEY");
  // The player hands out keys only right after a Calls event, so one behind a timer, a program
  // start or a checksum is refused. last_kind_ starts as End, which refuses a key as the first
  // event.
  if (last_kind_ != DemoEvent::Kind::Calls && last_kind_ != DemoEvent::Kind::Key)
    Fail("a key must follow the calls it was typed in");
  std::optional<std::string> key = ParseKey(line_words_[0]);
  if (!key) Fail(QuotedBytes(line_words_[0]) + " is not one key");
  e.kind = DemoEvent::Kind::Key;
  e.text = std::move(*key);
  e.held = held;
}

void DemoReader::ReadTimer(DemoEvent& e) {
  Want(2, "timer HH:MM:SS.CC");
  std::optional<int32_t> clock = ParseClock(line_words_[0]);
  if (!clock) Fail("timer: " + QuotedBytes(line_words_[0]) + " is not a time HH:MM:SS.CC");
  e.kind = DemoEvent::Kind::Timer;
  e.clock_centis = *clock;
}

void DemoReader::ReadScreen(DemoEvent& e) {
  Want(3, "screen SECOND CHECKSUM");
  // The limit is one day, 86400 seconds.
  std::optional<uint64_t> second = Number(line_words_[0], kDemoMaxTicks / kDemoTicksPerSecond);
  std::optional<uint64_t> sum = ParseSum(line_words_[1]);
  if (!second || !sum) Fail("expected 'screen SECOND CHECKSUM' (16 hexadecimal digits)");
  e.kind = DemoEvent::Kind::Screen;
  e.second = static_cast<uint32_t>(*second);
  e.sum = *sum;
}

void DemoReader::ReadEnd(DemoEvent& e) {
  Want(3, "end HOW CHECKSUM");
  std::optional<uint64_t> sum = ParseSum(line_words_[1]);
  int how = -1;
  for (int i = 0; i < 4; ++i)
    if (line_words_[0] == kDemoEndNames[i]) how = i;
  if (how < 0 || !sum) Fail("expected 'end ended|fatal|closed|limit CHECKSUM'");
  e.kind = DemoEvent::Kind::End;
  e.end = static_cast<DemoEnd>(how);
  e.sum = *sum;
}

// One token of calls, the word just read: [quiet] [t[ticks]] [r] [*repeat].
void DemoReader::ReadCalls(DemoEvent& e) {
  // For example, 3t2r*4 is three quiet calls and one with two ticks and a refresh, four times
  // over: 16 calls, 8 ticks and 4 refreshes.
  const std::string_view token = words_.Word();
  auto bad = [&](const std::string& why) {
    Fail("'" + Quoted() + "' is neither an event nor calls" + why);
  };
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < token.size() && IsDigit(token[i])) ++i;
    return token.substr(start, i - start);
  };
  auto count = [&](std::string_view d, uint64_t max, const char* range) -> uint32_t {
    std::optional<uint64_t> n = Number(d, max);
    // bad() throws, so *n is read only when it holds a value. A written 0 is refused; in quiet and
    // ticks, 0 stands for a part left out.
    if (!n || *n == 0) bad(std::string(" (") + range + std::to_string(max) + ")");
    return static_cast<uint32_t>(*n);
  };
  // The kept front of a cut word might read as a valid token.
  if (words_.WordCut()) bad("");
  e.kind = DemoEvent::Kind::Calls;
  if (std::string_view d = digits(); !d.empty())
    e.quiet = count(d, kDemoMaxCount, "counts run from 1 to ");
  if (i < token.size() && token[i] == 't') {
    ++i;
    std::string_view d = digits();
    e.ticks = d.empty() ? 1 : count(d, kDemoMaxTicksPerCall, "a call's ticks run from 1 to ");
  }
  if (i < token.size() && token[i] == 'r') {
    ++i;
    e.refresh = true;
  }
  if (i < token.size() && token[i] == '*') {
    ++i;
    e.repeat = count(digits(), kDemoMaxCount, "counts run from 1 to ");
  }
  // Refuses parts that are out of order or left over, and a repeat with nothing to repeat, such as
  // *5.
  if (i != token.size() || (e.quiet == 0 && e.ticks == 0 && !e.refresh)) bad("");
  Count(e);
}

// Keeps the totals within a day of machine time and a bounded number of
// calls, so no file can make a playback run on for ever.
void DemoReader::Count(const DemoEvent& e) {
  const bool effect = e.ticks > 0 || e.refresh;
  // Widened before multiplying: ten million quiet calls ten million times over is 10^14, too much
  // for 32 bits. The totals are checked after each token, so they cannot build up to a 64-bit
  // overflow.
  calls_ += (static_cast<uint64_t>(e.quiet) + (effect ? 1 : 0)) * e.repeat;
  ticks_ += static_cast<uint64_t>(e.ticks) * e.repeat;
  frames_ += e.refresh ? e.repeat : 0;
  if (calls_ > kDemoMaxCalls) Fail("more calls than a demo may hold");
  if (ticks_ > kDemoMaxTicks) Fail("more than a day of machine time");
  CheckPace();
}

// The programs make only so many calls, and see only so many refreshes, in
// a stretch of machine time: a demo that claims more was never recorded, and
// would only keep its playback busy.
void DemoReader::CheckPace() {
  // The totals include the token just read. After 600 ticks, 1,060,000 calls and 100,600 refreshes
  // are allowed.
  if (calls_ > kDemoCallSlack + kDemoMaxCallsPerTick * ticks_)
    Fail("'" + Quoted() + "': more calls than could happen in " + Seconds(ticks_) +
         " of machine time");
  if (frames_ > kDemoFrameSlack + kDemoMaxFramesPerTick * ticks_)
    Fail("'" + Quoted() + "': more refreshes than could happen in " + Seconds(ticks_) +
         " of machine time");
}

Demo ReadDemo(std::string_view text, ProgramTable programs) {
  DemoTextSource source(text);
  DemoReader reader(source, programs);
  Demo demo;
  demo.header = reader.Header();
  // Moving from `e` is fine, as Next resets it before filling it again.
  for (DemoEvent e; reader.Next(e);) demo.events.push_back(std::move(e));
  return demo;
}

}  // namespace veld
