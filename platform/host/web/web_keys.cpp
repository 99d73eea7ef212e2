#include "platform/host/web/web_keys.h"

#include "platform/sjis.h"

namespace veld {
namespace {

// "Numpad0" ... "Numpad9" name the keypad's digit keys whatever Num Lock
// makes of them.
char KeypadDigit(std::string_view code) {
  constexpr std::string_view kPrefix = "Numpad";
  if (code.size() != kPrefix.size() + 1 || !code.starts_with(kPrefix)) return 0;
  char digit = code.back();
  return digit >= '0' && digit <= '9' ? digit : 0;
}

// Arrows stand in for the keypad on keyboards without one.
char ArrowDigit(std::string_view key) {
  if (key == "ArrowUp") return '8';
  if (key == "ArrowDown") return '2';
  if (key == "ArrowLeft") return '4';
  if (key == "ArrowRight") return '6';
  return 0;
}

// Keys that give a control code and no character.
char ControlCode(std::string_view key) {
  if (key == "Enter") return '\r';
  if (key == "Backspace") return '\b';
  if (key == "Tab") return '\t';
  if (key == "Escape") return '\x1b';
  return 0;
}

size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// A printable character: ASCII as it is, kana and other characters a
// Japanese keyboard types in their Shift-JIS form when they have one.
std::string Character(std::string_view key) {
  if (key.empty() || Utf8Length(static_cast<unsigned char>(key[0])) != key.size()) return "";
  if (key.size() == 1) return key[0] >= 0x20 && key[0] < 0x7F ? std::string(key) : "";
  // The conversion marks what has no Shift-JIS form with "?".
  std::string sjis = Sjis(key);
  return sjis.empty() || sjis.find('?') != std::string::npos ? "" : sjis;
}

}  // namespace

std::string WebKey(std::string_view key, std::string_view code) {
  if (char digit = KeypadDigit(code)) return std::string(1, digit);
  if (char digit = ArrowDigit(key)) return std::string(1, digit);
  if (char control = ControlCode(key)) return std::string(1, control);
  return Character(key);
}

}  // namespace veld
