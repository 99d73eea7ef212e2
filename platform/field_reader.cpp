#include "platform/field_reader.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace veld {
namespace {

bool IsBlank(char c) { return c == ' '; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number with an optional exponent; false when it is too large
// for a double or so small it would read as zero.
bool ReadDouble(const std::string& number, double& value) {
#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
  // The browser build's C++ library has no floating-point from_chars.
  errno = 0;
  double v = std::strtod(number.c_str(), nullptr);
  if (errno == ERANGE && (std::isinf(v) || v == 0)) return false;
  value = v;
  return true;
#else
  return std::from_chars(number.data(), number.data() + number.size(), value).ec !=
         std::errc::result_out_of_range;
#endif
}

bool AtEnd(const FieldCursor& c) { return c.pos >= c.bytes.size(); }
char Peek(const FieldCursor& c) { return c.bytes[c.pos]; }

// Moves to the first byte of the next field; false when nothing is left.
bool SkipToField(FieldCursor& c) {
  while (!AtEnd(c) && (IsBlank(Peek(c)) || IsLineEnd(Peek(c)))) ++c.pos;
  return !AtEnd(c);
}

// CR LF is one line end; a lone CR or a lone LF also ends a line.
void ConsumeLineEnd(FieldCursor& c) {
  bool cr = Peek(c) == '\r';
  ++c.pos;
  if (cr && !AtEnd(c) && Peek(c) == '\n') ++c.pos;
}

// After a field: blanks, then one comma or one line end if there is one, so
// "13 ,0" and "13  CR LF" end the field as "13,0" and "13 CR LF" do.
void ConsumeSeparator(FieldCursor& c) {
  while (!AtEnd(c) && IsBlank(Peek(c))) ++c.pos;
  if (AtEnd(c)) return;
  if (Peek(c) == ',')
    ++c.pos;
  else if (IsLineEnd(Peek(c)))
    ConsumeLineEnd(c);
}

// Bytes up to (not including) the first byte that ends the field.
template <typename Ends>
std::string_view TakeUntil(FieldCursor& c, Ends ends) {
  size_t start = c.pos;
  while (!AtEnd(c) && !ends(Peek(c))) ++c.pos;
  return c.bytes.substr(start, c.pos - start);
}

// A quoted field ends at its closing quote; an unclosed one at the line end.
// Anything between the closing quote and the separator is not part of it.
std::string TakeQuoted(FieldCursor& c) {
  ++c.pos;  // opening quote
  std::string text(TakeUntil(c, [](char b) { return b == '"' || IsLineEnd(b); }));
  TakeUntil(c, [](char b) { return b == ',' || IsLineEnd(b); });
  return text;
}

size_t DigitRun(std::string_view text, size_t from) {
  size_t i = from;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i - from;
}

// The exponent after a mantissa ("E-12" gives "-12"); none unless it has digits.
std::optional<std::string_view> ExponentAt(std::string_view text, size_t at) {
  if (at >= text.size() || (text[at] != 'E' && text[at] != 'e')) return std::nullopt;
  size_t sign = at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-') ? 1 : 0;
  size_t digits = DigitRun(text, at + 1 + sign);
  if (digits == 0) return std::nullopt;
  return text.substr(at + 1, sign + digits);
}

// Exponent digits as a number, held beyond the length of any field, so that
// no mantissa, however long, can move the value back into range.
int64_t ClampedExponent(std::string_view digits) {
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  if (digits.size() > 17) return 100'000'000'000'000'000;
  int64_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// The decimal exponent of the leading significant digit, for telling an
// overflow from an underflow.
int64_t MagnitudeOf(std::string_view mantissa, int64_t exponent) {
  auto point = static_cast<int64_t>(mantissa.find('.'));
  if (point < 0) point = static_cast<int64_t>(mantissa.size());
  int64_t digit = 0;
  for (char ch : mantissa) {
    if (ch == '.') continue;
    if (ch != '0') break;
    ++digit;
  }
  return point - digit - 1 + exponent;
}

}  // namespace

std::optional<double> NextNumberField(FieldCursor& cursor) {
  if (!SkipToField(cursor)) return std::nullopt;
  std::string_view field =
      TakeUntil(cursor, [](char b) { return b == ',' || IsBlank(b) || IsLineEnd(b); });
  ConsumeSeparator(cursor);
  return ParseDecimal(field);
}

std::optional<std::string> NextTextField(FieldCursor& cursor) {
  if (!SkipToField(cursor)) return std::nullopt;
  std::string text =
      Peek(cursor) == '"'
          ? TakeQuoted(cursor)
          : std::string(TakeUntil(cursor, [](char b) { return b == ',' || IsLineEnd(b); }));
  ConsumeSeparator(cursor);
  return text;
}

double ParseDecimal(std::string_view text) {
  bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  size_t end = DigitRun(text, 0);
  size_t digits = end;
  if (end < text.size() && text[end] == '.') {
    size_t fraction = DigitRun(text, end + 1);
    digits += fraction;
    end += 1 + fraction;
  }
  if (digits == 0) return 0;
  std::string_view mantissa = text.substr(0, end);
  std::string number(mantissa);
  int64_t exponent = 0;
  if (std::optional<std::string_view> e = ExponentAt(text, end)) {
    bool below = (*e)[0] == '-';
    if (below || (*e)[0] == '+') e->remove_prefix(1);
    exponent = (below ? -1 : 1) * ClampedExponent(*e);
    number += below ? "e-" : "e";
    number += *e;
  }
  double value = 0;
  if (!ReadDouble(number, value))
    value = MagnitudeOf(mantissa, exponent) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -value : value;
}

}  // namespace veld
