#include "platform/demo/demo_text.h"

#include <charconv>
#include <cstdio>

#include "platform/sjis.h"

namespace veld {
namespace {

constexpr int32_t kDayCentis = 24 * 60 * 60 * 100;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsPlain(unsigned char c) { return c > ' ' && c < 0x7F && c != '\\'; }

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendHex(std::string& text, unsigned char c) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02x", c);
  text += hex;
}

}  // namespace

std::string ClockText(int32_t centis) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", centis / 360000, centis / 6000 % 60,
                centis / 100 % 60, centis % 100);
  return text;
}

std::optional<int32_t> ParseClock(std::string_view s) {
  static constexpr std::string_view kShape = "00:00:00.00";
  if (s.size() != kShape.size()) return std::nullopt;
  for (size_t i = 0; i < s.size(); ++i)
    if (kShape[i] == '0' ? !IsDigit(s[i]) : s[i] != kShape[i]) return std::nullopt;
  auto two = [&](size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); };
  int h = two(0), m = two(3), sec = two(6);
  if (h > 23 || m > 59 || sec > 59) return std::nullopt;
  int32_t centis = ((h * 60 + m) * 60 + sec) * 100 + two(9);
  return centis < kDayCentis ? std::optional<int32_t>(centis) : std::nullopt;
}

std::string SumText(uint64_t sum) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(sum));
  return text;
}

std::optional<uint64_t> ParseSum(std::string_view s) {
  if (s.size() != 16) return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::string KeyText(std::string_view key) {
  std::string text;
  for (unsigned char c : key) {
    if (IsPlain(c))
      text += static_cast<char>(c);
    else
      AppendHex(text, c);
  }
  return text;
}

// One byte, or a Shift-JIS lead byte and its second byte.
std::optional<std::string> ParseKey(std::string_view s) {
  std::string key;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '\\') {
      if (!IsPlain(static_cast<unsigned char>(s[i]))) return std::nullopt;
      key += s[i++];
      continue;
    }
    if (i + 4 > s.size()) return std::nullopt;
    int hi = HexDigit(s[i + 2]), lo = HexDigit(s[i + 3]);
    if (s[i + 1] != 'x' || hi < 0 || lo < 0) return std::nullopt;
    key += static_cast<char>(hi * 16 + lo);
    i += 4;
  }
  size_t want = !key.empty() && IsSjisLead(static_cast<unsigned char>(key[0])) ? 2 : 1;
  if (key.size() != want) return std::nullopt;
  return key;
}

// "1t*9" is nine calls with a tick, each after one quiet call.
std::string CallsText(const DemoEvent& e) {
  std::string text;
  if (e.quiet > 0) text += std::to_string(e.quiet);
  if (e.ticks > 0) text += "t";
  if (e.ticks > 1) text += std::to_string(e.ticks);
  if (e.refresh) text += "r";
  if (e.repeat > 1) text += "*" + std::to_string(e.repeat);
  return text;
}

std::string QuotedBytes(std::string_view bytes, bool cut) {
  if (bytes.size() > kQuotedBytes) {
    bytes = bytes.substr(0, kQuotedBytes);
    cut = true;
  }
  std::string text;
  for (unsigned char c : bytes) {
    if (c >= ' ' && c < 0x7F)
      text += static_cast<char>(c);
    else
      AppendHex(text, c);
  }
  return cut ? text + "..." : text;
}

}  // namespace veld
