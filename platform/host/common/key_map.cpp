/*
 * Turns host input into the key text the programs compare. Named keys go straight through a
 * switch, while typed text is first cut into characters, each of which is then converted on its
 * own. Both conversions answer with an empty string when there is no key, and no state is kept
 * between calls.
 */
#include "platform/host/common/key_map.h"

#include <algorithm>

#include "platform/sjis.h"

namespace veld {
namespace {

size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string MachineKey(HostKey key) {
  switch (key) {
    case HostKey::None: return "";
    case HostKey::Up: return "8";
    case HostKey::Down: return "2";
    case HostKey::Left: return "4";
    case HostKey::Right: return "6";
    case HostKey::Enter: return "\r";
    case HostKey::Backspace: return "\b";
    case HostKey::Tab: return "\t";
    case HostKey::Escape: return "\x1b";
    default:  // the keypad's digits
      // The keypad values are consecutive in the enum, so Keypad7 gives '0' + 7, which is '7'. A
      // key added outside that run needs its own case.
      return std::string(
          1, static_cast<char>('0' + static_cast<int>(key) - static_cast<int>(HostKey::Keypad0)));
  }
}

std::string MachineCharacter(std::string_view ch) {
  if (ch.empty() || Utf8Length(static_cast<unsigned char>(ch[0])) != ch.size()) return "";
  if (ch.size() == 1) return ch[0] >= 0x20 && ch[0] < 0x7F ? std::string(ch) : "";
  // The conversion marks what has no Shift-JIS form with "?".
  std::string sjis = Sjis(ch);
  // A typed question mark has already returned through the ASCII branch, so here the mark can only
  // mean a failed conversion.
  return sjis.empty() || sjis.find('?') != std::string::npos ? "" : sjis;
}

std::vector<std::string_view> Utf8Characters(std::string_view utf8) {
  std::vector<std::string_view> characters;
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = std::min(Utf8Length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    characters.push_back(utf8.substr(i, n));
    i += n;
  }
  return characters;
}

}  // namespace veld
