// The browser's C library knows Shift_JIS but not code page 932, which maps
// a handful of JIS X 0208 codes to other characters ("～" is 0x8160 there).
// Those are swapped here, and characters are converted one at a time so an
// unconvertible one becomes "?" as with code page 932.
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>

#include "platform/sjis.h"

namespace veld {
namespace {

struct Swap {
  std::string_view cp932;  // UTF-8 as code page 932 decodes the code
  std::string_view jis;    // UTF-8 as Shift_JIS decodes it
};

constexpr std::array<Swap, 6> kSwaps = {{
    {"\xEF\xBD\x9E", "\xE3\x80\x9C"},  // U+FF5E / U+301C wave dash, 0x8160
    {"\xEF\xBC\x8D", "\xE2\x88\x92"},  // U+FF0D / U+2212 minus, 0x817C
    {"\xE2\x88\xA5", "\xE2\x80\x96"},  // U+2225 / U+2016 parallel, 0x8161
    {"\xEF\xBF\xA0", "\xC2\xA2"},      // U+FFE0 / U+00A2 cent, 0x8191
    {"\xEF\xBF\xA1", "\xC2\xA3"},      // U+FFE1 / U+00A3 pound, 0x8192
    {"\xEF\xBF\xA2", "\xC2\xAC"},      // U+FFE2 / U+00AC not, 0x81CA
}};

std::string_view ToJis(std::string_view ch) {
  for (const Swap& s : kSwaps)
    if (ch == s.cp932) return s.jis;
  return ch;
}

std::string_view ToCp932(std::string_view ch) {
  for (const Swap& s : kSwaps)
    if (ch == s.jis) return s.cp932;
  return ch;
}

size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // One character, or "?" when it has no form in the other code.
  std::string One(std::string_view ch) {
    char out[16];
    char* src = const_cast<char*>(ch.data());
    size_t src_left = ch.size();
    char* dst = out;
    size_t dst_left = sizeof out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
    // The library marks a character it cannot map as an "irreversible"
    // conversion instead of failing.
    if (r != 0 || src_left != 0) return "?";
    return std::string(out, static_cast<size_t>(dst - out));
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string Sjis(std::string_view utf8) {
  Converter to_sjis("SHIFT_JIS", "UTF-8");
  if (!to_sjis.ok()) return std::string(utf8);
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    size_t n = std::min(Utf8Length(lead), utf8.size() - i);
    std::string_view ch = utf8.substr(i, n);
    i += n;
    if (n == 1 && lead < 0x80) {
      out += ch;
      continue;
    }
    out += to_sjis.One(ToJis(ch));
  }
  return out;
}

std::string Utf8(std::string_view sjis) {
  Converter to_utf8("UTF-8", "SHIFT_JIS");
  if (!to_utf8.ok()) return std::string(sjis);
  std::string out;
  for (size_t i = 0; i < sjis.size();) {
    unsigned char lead = static_cast<unsigned char>(sjis[i]);
    size_t n = IsSjisLead(lead) && i + 1 < sjis.size() ? 2 : 1;
    std::string_view ch = sjis.substr(i, n);
    i += n;
    if (n == 1 && lead < 0x80) {
      out += ch;
      continue;
    }
    out += ToCp932(to_utf8.One(ch));
  }
  return out;
}

}  // namespace veld
