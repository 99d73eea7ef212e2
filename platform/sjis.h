// Conversion between the UTF-8 of our sources and the Shift-JIS bytes that the
// machine's text layer, keyboard and programs use.
#pragma once

#include <string>
#include <string_view>

namespace veld {

// UTF-8 -> Shift-JIS (code page 932). Characters with no Shift-JIS form
// become "?". Use once per text (e.g. in a static), not per frame.
std::string Sjis(std::string_view utf8);

// Shift-JIS -> UTF-8; undecodable bytes become "?".
std::string Utf8(std::string_view sjis);

// True when the byte starts a Shift-JIS double-byte character.
constexpr bool IsSjisLead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace veld
