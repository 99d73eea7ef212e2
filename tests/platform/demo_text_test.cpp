// The demo file's text: every kind of event reads back as written, and a
// file that is not a demo this build can play is refused at the line that
// shows it, whatever is wrong with it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/demo/demo_reader.h"
#include "platform/demo/demo_text.h"
#include "platform/demo/demo_writer.h"

namespace veld {
namespace {

using ::testing::HasSubstr;
using namespace std::string_literals;

// The names a start or run line may give. VELDGAME and COMMAND in the refused files below are
// unknown only because they are not listed here.
constexpr ProgramEntry kPrograms[] = {{"VELDOPEN", nullptr}, {"VELDRAKE", nullptr}};

const std::string kHeader = "VELDDEMO 1\nclock 23:59:59.99\nconfig 1 -1 0 32767\nstart VELDOPEN\n";

// The text is spelled exactly as FormatDemo writes it, because the last check compares the round
// trip byte for byte: the space as \x20, the kana as lower-case escapes. A change to the writer's
// spelling has to be made here too.
TEST(DemoText, EveryKindOfEventReadsBackAsWritten) {
  const std::string text = kHeader +
                           "4t 1t*8 1tr 3t6r*2 r 7\n"
                           "key \\x20\n"
                           "held 8\n"
                           "key \\x82\\xa0\n"  // a double-byte kana
                           "timer 00:00:01.05\n"
                           "screen 1 0123456789abcdef\n"
                           "run VELDRAKE\n"
                           "t\n"
                           "end closed fedcba9876543210\n";
  const Demo demo = ReadDemo(text, kPrograms);
  // 23:59:59 is 86399 seconds; times 100, plus the 99 hundredths, that is 8639999.
  EXPECT_EQ(demo.header.clock_centis, 8639999);
  EXPECT_EQ(demo.header.config, (std::array<int, 4>{1, -1, 0, 32767}));
  // A token of calls is one event however large its repeat, so the first line gives six (0 to 5)
  // and the eight lines after it one each, the end included. The check is fatal because the lines
  // below index into the list.
  ASSERT_EQ(demo.events.size(), 14u);
  // The number before the t is the quiet calls, the one after it the ticks; r asks for the refresh
  // and *2 is the repeat.
  const DemoEvent& six = demo.events[3];  // 3t6r*2
  EXPECT_EQ(six.quiet, 3u);
  EXPECT_EQ(six.ticks, 6u);
  EXPECT_TRUE(six.refresh);
  EXPECT_EQ(six.repeat, 2u);
  EXPECT_EQ(demo.events[5].quiet, 7u);  // quiet calls alone
  EXPECT_EQ(demo.events[5].ticks, 0u);
  EXPECT_EQ(demo.events[6].text, " ");
  EXPECT_TRUE(demo.events[7].held);
  EXPECT_EQ(demo.events[8].text, "\x82\xa0");
  EXPECT_EQ(demo.events[8].line, 8);
  EXPECT_EQ(FormatDemo(demo), text);
}

// An English run says so after its header; a Japanese one, as every demo
// before the line existed, says nothing.
TEST(DemoText, TheLanguageFollowsTheStartLineOnlyWhenEnglish) {
  const std::string text = kHeader + "lang en\nt\nend ended 0123456789abcdef\n";
  Demo demo = ReadDemo(text, kPrograms);
  EXPECT_EQ(demo.header.language, Language::English);
  EXPECT_EQ(FormatDemo(demo), text);
  // Only the header's field changes, so the missing lang line can come from nothing but the
  // language.
  demo.header.language = Language::Japanese;
  EXPECT_EQ(FormatDemo(demo), kHeader + "t\nend ended 0123456789abcdef\n");
}

TEST(DemoText, CommentsAndBlankLinesAndCrLfAreRead) {
  const Demo demo = ReadDemo(
      "# from a bug report\r\n" + kHeader + "\r\n1t\r\n# here\nend ended 0000000000000000\r\n",
      kPrograms);
  ASSERT_EQ(demo.events.size(), 2u);
  EXPECT_EQ(demo.events[1].line, 9);
}

struct Bad {
  const char* what;
  std::string text;
  // Counted from 1. A file that stops too soon is reported one past its last line: the header and
  // two more lines give 7.
  int line;
  // A part of the message, found anywhere in it, so the wording around it may change.
  const char* says;
};

TEST(DemoText, ABadFileIsRefusedAtTheLineThatShowsIt) {
  // A valid last line, so that a case which carries it is refused for its own mistake and not for
  // being cut short.
  const std::string end = "end ended 0123456789abcdef\n";
  const Bad cases[] = {
      {"empty", "", 1, "cut short"},
      {"garbage",
       "\x7f"
       "ELF\x02\x01\x01\x00\x00\n",
       1, "not a demo"},
      {"another format", "VELDREPLAY 1\n", 1, "not a demo"},
      {"a later version", "VELDDEMO 2\n", 1, "version 2 is not known"},
      {"only the first line", "VELDDEMO 1\n", 2, "cut short"},
      {"no clock", "VELDDEMO 1\nconfig 13 0 4 0\n", 2, "clock HH:MM:SS.CC"},
      {"no such hour", "VELDDEMO 1\nclock 24:00:00.00\n", 2, "clock"},
      {"three settings", "VELDDEMO 1\nclock 00:00:00.00\nconfig 13 0 4\n", 3, "config"},
      {"a setting too large", "VELDDEMO 1\nclock 00:00:00.00\nconfig 13 0 99999 0\n", 3,
       "not a setting"},
      {"an unknown program", "VELDDEMO 1\nclock 00:00:00.00\nconfig 13 0 4 0\nstart VELDGAME\n", 4,
       "no program is called VELDGAME"},
      {"events end early", kHeader + "1t 1t\nkey 8\n", 7, "cut short"},
      {"a run of an unknown program", kHeader + "1t\nrun COMMAND\n" + end, 6, "no program"},
      {"a key before any call", kHeader + "key 8\n" + end, 5, "must follow the calls"},
      {"a key after a clock read", kHeader + "t\ntimer 00:00:00.00\nkey 8\n" + end, 7,
       "must follow the calls"},
      {"two keys in one", kHeader + "t\nkey 88\n" + end, 6, "not one key"},
      {"half a kana", kHeader + "t\nkey \\x82\n" + end, 6, "not one key"},
      {"a broken escape", kHeader + "t\nkey \\x2\n" + end, 6, "not one key"},
      {"an unknown token", kHeader + "1t 2q\n" + end, 5, "'2q' is neither"},
      {"a count of nought", kHeader + "0t\n" + end, 5, "counts run from 1"},
      {"a huge count", kHeader + "99999999999999999999t\n" + end, 5, "counts run from 1"},
      {"a huge repeat", kHeader + "t*4294967297\n" + end, 5, "counts run from 1"},
      {"more than a day", kHeader + "t36000*10000 t36000*10000\n" + end, 5, "a day"},
      {"more calls than may be", kHeader + "9999999*9999999\n" + end, 5, "more calls"},
      {"a short checksum", kHeader + "t\nscreen 1 12345\n" + end, 6, "16 hexadecimal digits"},
      {"an unknown end", kHeader + "t\nend vanished 0123456789abcdef\n", 6, "ended|fatal"},
      {"more after the end", kHeader + "t\n" + end + "t\n", 7, "nothing may follow"},
      {"no such language", kHeader + "lang fr\n" + end, 5, "not ja or en"},
      {"a language after the calls", kHeader + "t\nlang en\n" + end, 6, "right after the start"},
      {"a byte-order mark", "\xEF\xBB\xBF" + kHeader + "t\n" + end, 1,
       "not a demo: the file starts with a UTF-8 byte-order mark"},
      {"a call longer than a minute's stall", kHeader + "t\nt36000 t36001\n" + end, 6,
       "'t36001' is neither an event nor calls (a call's ticks run from 1 to 36000)"},
      {"refreshes no time could hold", kHeader + "t\n" + std::string(199, '\n') + "r*200000\n", 205,
       "'r*200000': more refreshes than could happen in 0.00 s of machine time"},
      {"calls no time could hold", kHeader + "t*600\n9999999*2\n" + end, 6,
       "'9999999*2': more calls than could happen in 1.00 s of machine time"},
  };
  for (const Bad& bad : cases) {
    try {
      ReadDemo(bad.text, kPrograms);
      // Not fatal, so the loop goes on and one run reports every case that was wrongly read.
      ADD_FAILURE() << bad.what << ": read";
    } catch (const DemoError& e) {
      // DemoError's what is a member, not a function as in std::exception.
      EXPECT_EQ(e.line, bad.line) << bad.what << ": " << e.what;
      EXPECT_THAT(e.what, HasSubstr(bad.says)) << bad.what;
    }
  }
}

// A message shows the file's bytes only as printable text of a bounded
// length: no control reaches the terminal, a NUL cuts nothing short, a huge
// word takes a line.
TEST(DemoText, AMessageQuotesTheFilesBytes) {
  const std::string huge(1 << 20, '7');
  // The s suffix keeps the bytes after the NUL; a string made from the plain literal would end at
  // 1t, which is a valid call.
  const std::pair<std::string, std::string> cases[] = {
      {"1t\0x"s, "'1t\\x00x' is neither an event nor calls"},
      {"\x1b[2J\x1b]0;owned\x07", "'\\x1b[2J\\x1b]0;owned\\x07' is neither an event nor calls"},
      {"t\xff\xfe", "'t\\xff\\xfe' is neither an event nor calls"},
      {huge + "t", "'" + huge.substr(0, kQuotedBytes) + "...' is neither an event nor calls"},
  };
  for (const auto& [token, says] : cases) {
    try {
      ReadDemo(kHeader + token + "\nend ended 0123456789abcdef\n", kPrograms);
      ADD_FAILURE() << says << ": read";
    } catch (const DemoError& e) {
      EXPECT_EQ(e.line, 5);
      EXPECT_EQ(e.what, says);
    }
  }
  try {
    // This message puts no quote marks round the word, so its escaping is checked separately. The
    // text may stop here, as the key's line is refused first.
    ReadDemo(kHeader + "t\nkey \x1b[31m\n", kPrograms);
    ADD_FAILURE() << "read";
  } catch (const DemoError& e) {
    EXPECT_EQ(e.what, "\\x1b[31m is not one key");
  }
}

// The reader holds a buffer and one line's words: a file far longer than
// its buffer, with lines and words longer too, reads the same as from a
// text in one piece.
class Trickle final : public DemoSource {
 public:
  // Keeps only a view, so the text must outlive the source.
  explicit Trickle(std::string_view text) : text_(text) {}
  size_t Read(char* data, size_t size) override {
    // Three bytes at most, whatever is asked for, so words, escapes and CR LF pairs get split
    // between reads. Once the text is used up this is 0, which marks the end.
    const size_t n = std::min({size, text_.size(), size_t{3}});
    std::copy_n(text_.begin(), n, data);
    text_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view text_;
};

TEST(DemoText, AStreamInPiecesReadsAsTheWholeText) {
  std::string calls;
  // Every seventh token ends its line with CR LF; the others are followed by two spaces and a tab,
  // so runs of mixed blanks must separate words without making events.
  for (int i = 0; i < 30000; ++i) calls += i % 7 == 0 ? "2t\r\n" : "t5r*3  \t";
  const std::string text = "# a comment longer than a buffer: " + std::string(100000, '#') + "\n" +
                           kHeader + "lang en\n" + calls + "\nkey \\x82\\xa0\nend ended " +
                           "0123456789abcdef\r\n\n# after the end\n";
  const Demo whole = ReadDemo(text, kPrograms);
  Trickle source(text);
  DemoReader reader(source, kPrograms);
  EXPECT_EQ(reader.Header().language, Language::English);
  std::vector<DemoEvent> events;
  // Next fills the event and returns false once there are no more; the end line still comes out as
  // an event, hence 30000 calls, a key and the end below.
  for (DemoEvent e; reader.Next(e);) events.push_back(e);
  ASSERT_EQ(events.size(), whole.events.size());
  EXPECT_EQ(events.size(), 30002u);
  for (size_t i = 0; i < events.size(); ++i) {
    // Line numbers would drift from here on if a CR LF split between two reads were counted twice.
    EXPECT_EQ(events[i].line, whole.events[i].line) << i;
    EXPECT_EQ(events[i].ticks, whole.events[i].ticks) << i;
  }
}

}  // namespace
}  // namespace veld
