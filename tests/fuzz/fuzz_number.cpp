// The decimal number of a number field, checked against the C library's
// strtod over the same digits: any text reads as the correctly rounded
// value, an overflow as infinity, an underflow as 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_rig.h"
#include "platform/field_reader.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t DigitsFrom(std::string_view t, size_t i) {
  while (i < t.size() && IsDigit(t[i])) ++i;
  return i;
}

// The leading number in the field's own form: a sign, digits with at most one
// point, and an exponent only when it has digits. strtod by itself would also
// take blanks, "inf", "nan" and hexadecimal. Empty when there is no digit.
std::string NumberPrefix(std::string_view t) {
  size_t i = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
  size_t whole = DigitsFrom(t, i);
  size_t end = whole;
  if (end < t.size() && t[end] == '.') end = DigitsFrom(t, end + 1);
  if (end - i - (end > whole ? 1 : 0) == 0) return {};
  if (end < t.size() && (t[end] == 'e' || t[end] == 'E')) {
    size_t sign = end + 1 < t.size() && (t[end + 1] == '+' || t[end + 1] == '-') ? 1 : 0;
    size_t digits = DigitsFrom(t, end + 1 + sign);
    if (digits > end + 1 + sign) end = digits;
  }
  return std::string(t.substr(0, end));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string prefix = NumberPrefix(text);
  double expected = prefix.empty() ? 0.0 : std::strtod(prefix.c_str(), nullptr);
  veld::fuzz::Expect(veld::ParseDecimal(text) == expected,
                     "a number field reads other than its correctly rounded value");
  return 0;
}
