/*
 * Turns demo text into a Demo and back, and builds a Demo from the events of a run. For reading,
 * Lines cuts the text into words and counts lines, while DemoReader takes the header lines in a
 * fixed order and then event lines up to the end line. The small parsers answer a bad word with
 * nullopt, which the reader turns into a DemoError carrying the line number. FormatDemo lays a
 * finished Demo out as lines. DemoAppender keeps quiet calls in quiet_ until another event needs
 * them written, so End has to come last to bring in the remaining ones.
 */
#include "platform/demo/demo_text.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/sjis.h"

namespace veld {
namespace {

// One past the last time of day: 8640000, so clock values run from 0 to 8639999.
constexpr int32_t kDayCentis = 24 * 60 * 60 * 100;
constexpr size_t kLineWidth = 76;  // of a line of call tokens

// Indexed by the numeric value of DemoEnd, and ReadEnd casts the index back, so the order here
// must follow the enum.
constexpr const char* kEndNames[] = {"ended", "fatal", "closed", "limit"};

// --- Writing ------------------------------------------------------------------

std::string ClockText(int32_t centis) {
  // Each field is a quotient cut down to its own unit: 4530125 gives 12 hours, 755 % 60 = 35
  // minutes, 45301 % 60 = 1 second and 25 hundredths, so 12:35:01.25.
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", centis / 360000, centis / 6000 % 60,
                centis / 100 % 60, centis % 100);
  return text;
}

std::string SumText(uint64_t sum) {
  char text[20];
  // Padded with zeros to 16 digits, because Sum accepts no other length.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(sum));
  return text;
}

// A space would split the word when the line is read, and a backslash opens an escape, so neither
// can stand for itself.
bool IsPlain(unsigned char c) { return c > ' ' && c < 0x7F && c != '\\'; }

// A key as printable text: plain characters as they are, anything else
// (the space bar, a double-byte kana) as \xHH bytes.
std::string KeyText(std::string_view key) {
  std::string text;
  // Bytes are taken as unsigned char, since a negative char would be widened with its sign and
  // print more than two hex digits. The bytes 83 41 come out as \x83A, the second being a plain
  // letter.
  for (unsigned char c : key) {
    if (IsPlain(c)) {
      text += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      text += hex;
    }
  }
  return text;
}

// [quiet] [t[ticks]] [r] [*repeat]: "1t*9" is nine calls with a tick, each
// after one quiet call.
std::string CallsText(const DemoEvent& e) {
  std::string text;
  // One tick is a bare t and a repeat of one is not written. Quiet 3, ticks 2, refresh and repeat
  // 4 give 3t2r*4.
  if (e.quiet > 0) text += std::to_string(e.quiet);
  if (e.ticks > 0) text += "t";
  if (e.ticks > 1) text += std::to_string(e.ticks);
  if (e.refresh) text += "r";
  if (e.repeat > 1) text += "*" + std::to_string(e.repeat);
  return text;
}

std::string EventText(const DemoEvent& e) {
  switch (e.kind) {
    case DemoEvent::Kind::Calls: return CallsText(e);
    case DemoEvent::Kind::Key: return (e.held ? "held " : "key ") + KeyText(e.text);
    case DemoEvent::Kind::Timer: return "timer " + ClockText(e.clock_centis);
    case DemoEvent::Kind::Screen:
      return "screen " + std::to_string(e.second) + " " + SumText(e.sum);
    case DemoEvent::Kind::Program: return "run " + e.text;
    case DemoEvent::Kind::End:
      return std::string("end ") + kEndNames[static_cast<int>(e.end)] + " " + SumText(e.sum);
  }
  return {};
}

// --- Reading ------------------------------------------------------------------

class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  // The next line that is neither blank nor a # comment, split into words;
  // false at the end of the text.
  bool Next(std::vector<std::string_view>& words) {
    // After a last line without a newline pos_ is one past the size, which this test also takes as
    // the end.
    while (pos_ < text_.size()) {
      size_t end = text_.find('\n', pos_);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view line = text_.substr(pos_, end - pos_);
      pos_ = end + 1;
      // Skipped lines count too, so an error names the line's real place in the text.
      ++line_;
      // Drops the carriage return of a CRLF line end, which would otherwise stick to the last
      // word.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      Split(line, words);
      // Split stores no empty words, so words[0][0] exists whenever there is a word. A # further
      // along the line does not make it a comment.
      if (!words.empty() && words[0][0] != '#') return true;
    }
    return false;
  }
  int Line() const { return line_; }
  [[noreturn]] void Fail(std::string what) const { throw DemoError{line_, std::move(what)}; }

 private:
  static void Split(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      // Trailing blanks leave an empty stretch at the end of the line, which is not a word.
      if (i > start) words.push_back(line.substr(start, i - start));
    }
  }

  // The words handed out are views into this text, so it must outlive them.
  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Plain decimal digits, no sign, at most `max`.
std::optional<uint64_t> Number(std::string_view s, uint64_t max) {
  // Nineteen digits stay below 2^64, so from_chars cannot overflow and its result needs no check.
  if (s.empty() || s.size() > 19) return std::nullopt;
  for (char c : s)
    if (!IsDigit(c)) return std::nullopt;
  uint64_t value = 0;
  std::from_chars(s.data(), s.data() + s.size(), value);
  if (value > max) return std::nullopt;
  return value;
}

std::optional<int> Setting(std::string_view s) {
  // The sign comes off first because Number takes digits only. The limits differ by one, so -32768
  // passes and 32768 does not.
  bool minus = !s.empty() && s[0] == '-';
  std::optional<uint64_t> n = Number(minus ? s.substr(1) : s, minus ? 32768 : 32767);
  if (!n) return std::nullopt;
  return minus ? -static_cast<int>(*n) : static_cast<int>(*n);
}

// HH:MM:SS.CC
std::optional<int32_t> Clock(std::string_view s) {
  static constexpr std::string_view kShape = "00:00:00.00";
  if (s.size() != kShape.size()) return std::nullopt;
  // A 0 in the shape stands for any digit and other characters must match themselves, so two() can
  // then read its positions unchecked.
  for (size_t i = 0; i < s.size(); ++i)
    if (kShape[i] == '0' ? !IsDigit(s[i]) : s[i] != kShape[i]) return std::nullopt;
  auto two = [&](size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); };
  int h = two(0), m = two(3), sec = two(6);
  if (h > 23 || m > 59 || sec > 59) return std::nullopt;
  // 12:35:01.25 becomes ((12 * 60 + 35) * 60 + 1) * 100 + 25 = 4530125.
  int32_t centis = ((h * 60 + m) * 60 + sec) * 100 + two(9);
  return centis < kDayCentis ? std::optional<int32_t>(centis) : std::nullopt;
}

std::optional<uint64_t> Sum(std::string_view s) {
  if (s.size() != 16) return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  // from_chars stops without an error at a non-hex character after the first digit, so the end
  // must be compared as well.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The machine text of one key: one byte, or a Shift-JIS lead byte and its
// second byte.
std::optional<std::string> Key(std::string_view s) {
  std::string key;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '\\') {
      if (!IsPlain(static_cast<unsigned char>(s[i]))) return std::nullopt;
      key += s[i++];
      continue;
    }
    // An escape is four characters long; testing this first keeps the reads up to i + 3 inside the
    // word.
    if (i + 4 > s.size()) return std::nullopt;
    int hi = HexDigit(s[i + 2]), lo = HexDigit(s[i + 3]);
    if (s[i + 1] != 'x' || hi < 0 || lo < 0) return std::nullopt;
    key += static_cast<char>(hi * 16 + lo);
    i += 4;
  }
  // The first byte decides the length: \x83A is the bytes 83 41, and 83 is a lead byte, so two are
  // wanted. A lead byte alone, two plain letters and an empty key are refused.
  size_t want = !key.empty() && IsSjisLead(static_cast<unsigned char>(key[0])) ? 2 : 1;
  if (key.size() != want) return std::nullopt;
  return key;
}

bool Known(ProgramTable programs, std::string_view name) {
  for (const ProgramEntry& e : programs)
    if (e.name == name) return true;
  return false;
}

// Reads one demo in a single pass. words_ holds the current line and is overwritten by the next
// Expect; failed checks throw, so code after a check can use the value directly.
class DemoReader {
 public:
  DemoReader(std::string_view text, ProgramTable programs) : in_(text), programs_(programs) {}

  Demo Read() {
    ReadHeader();
    // Expect returns true or throws, so only the break at the end line leaves this loop. After a
    // lang line the events may still be empty, as it adds none.
    while (Expect("an event")) {
      ReadEvent();
      if (!demo_.events.empty() && demo_.events.back().kind == DemoEvent::Kind::End) break;
    }
    if (in_.Next(words_)) in_.Fail("nothing may follow the end line");
    // Moves the demo out, so a reader is good for one Read.
    return std::move(demo_);
  }

 private:
  // Moves to the next line; a demo that stops before its end line is cut short.
  bool Expect(const char* what) {
    if (in_.Next(words_)) return true;
    // Line() is the last line there was, so the missing one would be the next.
    throw DemoError{in_.Line() + 1,
                    std::string("the file ends where ") + what + " should be; is it cut short?"};
  }

  void Want(size_t n, const char* shape) {
    if (words_.size() != n) in_.Fail(std::string("expected '") + shape + "'");
  }

  void ReadHeader() {
    Expect("the format line");
    if (words_.size() != 2 || words_[0] != kDemoFormatName)
      in_.Fail(std::string("not a demo: the first line must be '") + kDemoFormatName + " " +
               std::to_string(kDemoFormatVersion) + "'");
    // Compared as text, so a version written with a leading zero is refused too.
    if (words_[1] != std::to_string(kDemoFormatVersion))
      in_.Fail("demo format version " + std::string(words_[1]) +
               " is not known; this build plays version " + std::to_string(kDemoFormatVersion));
    Expect("the clock line");
    std::optional<int32_t> clock =
        words_.size() == 2 && words_[0] == "clock" ? Clock(words_[1]) : std::nullopt;
    if (!clock) in_.Fail("expected 'clock HH:MM:SS.CC'");
    demo_.header.clock_centis = *clock;
    Expect("the config line");
    if (words_.size() != 5 || words_[0] != "config")
      in_.Fail("expected 'config WALL KEYS SPEED FLAG'");
    for (size_t i = 0; i < 4; ++i) {
      // Word 0 is "config" itself, so setting i is word i + 1.
      std::optional<int> v = Setting(words_[i + 1]);
      if (!v)
        in_.Fail("config: " + std::string(words_[i + 1]) + " is not a setting (-32768..32767)");
      demo_.header.config[i] = *v;
    }
    Expect("the start line");
    if (words_.size() != 2 || words_[0] != "start") in_.Fail("expected 'start PROGRAM'");
    demo_.header.program = ProgramName();
  }

  // A run in a translation names its language right after its header; one
  // in the original's says nothing, so its demo reads as it always did.
  void ReadLanguage() {
    Want(2, "lang en");
    if (!demo_.events.empty()) in_.Fail("lang belongs right after the start line");
    std::optional<Language> language = ParseLanguage(words_[1]);
    if (!language)
      in_.Fail("lang: " + std::string(words_[1]) + " is not " + LanguageCodesInWords());
    demo_.header.language = *language;
  }

  // Reads words_[1], so callers must have checked the word count. The name is copied, since words_
  // only views the text.
  std::string ProgramName() {
    if (!Known(programs_, words_[1])) in_.Fail("no program is called " + std::string(words_[1]));
    return std::string(words_[1]);
  }

  // The reference holds only until the next event is added, because the vector may move its
  // elements; callers fill it in at once.
  DemoEvent& Add(DemoEvent::Kind kind) {
    DemoEvent& e = demo_.events.emplace_back();
    e.kind = kind;
    e.line = in_.Line();
    return e;
  }

  // The first word picks the kind. An unknown one makes the whole line call tokens, each an event
  // of its own, so a misspelt event name is reported by ReadCalls.
  void ReadEvent() {
    std::string_view word = words_[0];
    if (word == "key" || word == "held") return ReadKey(word == "held");
    if (word == "timer") {
      Want(2, "timer HH:MM:SS.CC");
      std::optional<int32_t> clock = Clock(words_[1]);
      if (!clock) in_.Fail("timer: " + std::string(words_[1]) + " is not a time HH:MM:SS.CC");
      Add(DemoEvent::Kind::Timer).clock_centis = *clock;
    } else if (word == "screen") {
      ReadScreen();
    } else if (word == "lang") {
      ReadLanguage();
    } else if (word == "run") {
      Want(2, "run PROGRAM");
      Add(DemoEvent::Kind::Program).text = ProgramName();
    } else if (word == "end") {
      ReadEnd();
    } else {
      for (std::string_view token : words_) ReadCalls(token);
    }
  }

  void ReadKey(bool held) {
    Want(2, held ? "held KEY" : "key KEY");
    // With no event yet, End serves as a kind that fails the test below, so a key cannot come
    // first. A key may follow a key because one call can bring several.
    DemoEvent::Kind before = demo_.events.empty() ? DemoEvent::Kind::End : demo_.events.back().kind;
    if (before != DemoEvent::Kind::Calls && before != DemoEvent::Kind::Key)
      in_.Fail("a key must follow the calls it was typed in");
    std::optional<std::string> key = Key(words_[1]);
    if (!key) in_.Fail(std::string(words_[1]) + " is not one key");
    DemoEvent& e = Add(DemoEvent::Kind::Key);
    e.text = std::move(*key);
    e.held = held;
  }

  void ReadScreen() {
    Want(3, "screen SECOND CHECKSUM");
    std::optional<uint64_t> second = Number(words_[1], kDemoMaxTicks / 600);
    std::optional<uint64_t> sum = Sum(words_[2]);
    if (!second || !sum) in_.Fail("expected 'screen SECOND CHECKSUM' (16 hexadecimal digits)");
    DemoEvent& e = Add(DemoEvent::Kind::Screen);
    e.second = static_cast<uint32_t>(*second);
    e.sum = *sum;
  }

  void ReadEnd() {
    Want(3, "end HOW CHECKSUM");
    std::optional<uint64_t> sum = Sum(words_[2]);
    // Stays negative when no name matches.
    int how = -1;
    for (int i = 0; i < 4; ++i)
      if (words_[1] == kEndNames[i]) how = i;
    if (how < 0 || !sum) in_.Fail("expected 'end ended|fatal|closed|limit CHECKSUM'");
    DemoEvent& e = Add(DemoEvent::Kind::End);
    e.end = static_cast<DemoEnd>(how);
    e.sum = *sum;
  }

  // One token of calls: [quiet] [t[ticks]] [r] [*repeat].
  void ReadCalls(std::string_view token) {
    const std::string bad = "'" + std::string(token) + "' is neither an event nor calls";
    DemoEvent e;
    // The parts are taken from left to right and i moves past each one found: 12t3r*4 gives quiet
    // 12, ticks 3, refresh and repeat 4.
    size_t i = 0;
    auto digits = [&] {
      size_t start = i;
      while (i < token.size() && IsDigit(token[i])) ++i;
      return token.substr(start, i - start);
    };
    auto count = [&](std::string_view d, uint64_t max) -> uint32_t {
      std::optional<uint64_t> n = Number(d, max);
      // Number refuses an empty string, so a * without digits fails here as well as a zero.
      if (!n || *n == 0) in_.Fail(bad + " (counts run from 1 to " + std::to_string(max) + ")");
      return static_cast<uint32_t>(*n);
    };
    if (std::string_view d = digits(); !d.empty()) e.quiet = count(d, kDemoMaxCount);
    if (i < token.size() && token[i] == 't') {
      ++i;
      std::string_view d = digits();
      e.ticks = d.empty() ? 1 : count(d, kDemoMaxTicks);
    }
    if (i < token.size() && token[i] == 'r') {
      ++i;
      e.refresh = true;
    }
    if (i < token.size() && token[i] == '*') {
      ++i;
      e.repeat = count(digits(), kDemoMaxCount);
    }
    // Text left over means a strange character or parts out of order, as in rt. A repeat needs
    // something to repeat, so *5 is refused, while 5*3 passes as 15 quiet calls.
    if (i != token.size() || (e.quiet == 0 && e.ticks == 0 && !e.refresh)) in_.Fail(bad);
    Count(e);
    e.kind = DemoEvent::Kind::Calls;
    e.line = in_.Line();
    demo_.events.push_back(std::move(e));
  }

  // Keeps the totals within a day of machine time and a bounded number of
  // calls, so no file can make a playback run on for ever.
  void Count(const DemoEvent& e) {
    const bool effect = e.ticks > 0 || e.refresh;
    // A tick or refresh belongs to one call after the quiet ones, so 1t*9 is (1 + 1) * 9 = 18
    // calls and 9 ticks. Widening before the product keeps it from wrapping at 32 bits.
    calls_ += (static_cast<uint64_t>(e.quiet) + (effect ? 1 : 0)) * e.repeat;
    ticks_ += static_cast<uint64_t>(e.ticks) * e.repeat;
    if (calls_ > kDemoMaxCalls) in_.Fail("more calls than a demo may hold");
    if (ticks_ > kDemoMaxTicks) in_.Fail("more than a day of machine time");
  }

  Lines in_;
  ProgramTable programs_;
  std::vector<std::string_view> words_;
  Demo demo_;
  uint64_t calls_ = 0;
  uint64_t ticks_ = 0;
};

}  // namespace

// Writes the events as they stand, without merging. A width of 0 means that no line of call tokens
// is open.
std::string FormatDemo(const Demo& demo) {
  const DemoHeader& h = demo.header;
  std::string text = std::string(kDemoFormatName) + " " + std::to_string(kDemoFormatVersion) + "\n";
  text += "clock " + ClockText(h.clock_centis) + "\n";
  text += "config " + std::to_string(h.config[0]) + " " + std::to_string(h.config[1]) + " " +
          std::to_string(h.config[2]) + " " + std::to_string(h.config[3]) + "\n";
  text += "start " + h.program + "\n";
  if (h.language != kOriginalLanguage) text += "lang " + std::string(RowOf(h.language).code) + "\n";
  size_t width = 0;  // of the line of call tokens being written
  for (const DemoEvent& e : demo.events) {
    std::string item = EventText(e);
    if (e.kind == DemoEvent::Kind::Calls) {
      // The 1 is the space before the token: at width 70 a token of 5 fits exactly and one of 6
      // starts a new line. An overlong token gets a line to itself.
      if (width > 0 && width + 1 + item.size() > kLineWidth) {
        text += "\n";
        width = 0;
      }
      text += (width > 0 ? " " : "") + item;
      width += (width > 0 ? 1 : 0) + item.size();
      continue;
    }
    if (width > 0) text += "\n";
    width = 0;
    text += item + "\n";
  }
  if (width > 0) text += "\n";
  return text;
}

// Throws DemoError at the first fault, so the caller never gets part of a demo.
Demo ReadDemo(std::string_view text, ProgramTable programs) {
  return DemoReader(text, programs).Read();
}

// --- Building -------------------------------------------------------------------

DemoEvent& DemoAppender::Add(DemoEvent::Kind kind) {
  DemoEvent& e = demo_.events.emplace_back();
  e.kind = kind;
  return e;
}

// Makes the counted quiet calls an event of their own. Other kinds of event run this first, or
// those calls would land after something they came before.
void DemoAppender::FlushQuiet() {
  if (quiet_ == 0) return;
  Add(DemoEvent::Kind::Calls).quiet = quiet_;
  quiet_ = 0;
}

void DemoAppender::Call(uint32_t ticks, bool refresh) {
  if (ticks == 0 && !refresh) {
    // Flushing at the limit keeps the count within what ReadCalls accepts.
    if (++quiet_ == kDemoMaxCount) FlushQuiet();
    return;
  }
  if (!demo_.events.empty()) {
    DemoEvent& last = demo_.events.back();
    // The quiet calls before must match too: a quiet call and then a one-tick call, three times
    // over, make 1t and raise its repeat to 3. An event from FlushQuiet never matches, having
    // neither ticks nor refresh.
    bool same = last.kind == DemoEvent::Kind::Calls && last.quiet == quiet_ &&
                last.ticks == ticks && last.refresh == refresh;
    if (same && last.repeat < kDemoMaxCount) {
      ++last.repeat;
      quiet_ = 0;
      return;
    }
  }
  DemoEvent& e = Add(DemoEvent::Kind::Calls);
  e.quiet = quiet_;
  e.ticks = ticks;
  e.refresh = refresh;
  quiet_ = 0;
}

// An event like this between two equal calls keeps them from merging, since Call compares with the
// last event only.
void DemoAppender::Key(std::string key, bool held) {
  FlushQuiet();
  DemoEvent& e = Add(DemoEvent::Kind::Key);
  e.text = std::move(key);
  e.held = held;
}

void DemoAppender::Timer(int32_t centis) {
  FlushQuiet();
  Add(DemoEvent::Kind::Timer).clock_centis = centis;
}

void DemoAppender::Screen(uint32_t second, uint64_t sum) {
  FlushQuiet();
  DemoEvent& e = Add(DemoEvent::Kind::Screen);
  e.second = second;
  e.sum = sum;
}

void DemoAppender::Program(std::string name) {
  FlushQuiet();
  Add(DemoEvent::Kind::Program).text = std::move(name);
}

void DemoAppender::End(DemoEnd end, uint64_t sum) {
  FlushQuiet();
  DemoEvent& e = Add(DemoEvent::Kind::End);
  e.end = end;
  e.sum = sum;
}

}  // namespace veld
