/*
 * Turns a browser key press into the programs' key text, trying keypad digits, then named keys,
 * then the character itself.
 */
#include "platform/host/web/web_keys.h"

#include "platform/host/common/key_map.h"

namespace veld {
namespace {

// "Numpad0" ... "Numpad9" name the keypad's digit keys whatever Num Lock
// makes of them.
HostKey KeypadKey(std::string_view code) {
  constexpr std::string_view kPrefix = "Numpad";
  // Exactly one character may follow the prefix, so "NumpadEnter" gives None here.
  if (code.size() != kPrefix.size() + 1 || !code.starts_with(kPrefix)) return HostKey::None;
  const char digit = code.back();
  // Unqualified, the name would find this function, which hides the one taking a digit.
  return digit >= '0' && digit <= '9' ? veld::KeypadKey(digit - '0') : HostKey::None;
}

HostKey NamedKey(std::string_view key) {
  if (key == "ArrowUp") return HostKey::Up;
  if (key == "ArrowDown") return HostKey::Down;
  if (key == "ArrowLeft") return HostKey::Left;
  if (key == "ArrowRight") return HostKey::Right;
  if (key == "Enter") return HostKey::Enter;
  if (key == "Backspace") return HostKey::Backspace;
  if (key == "Tab") return HostKey::Tab;
  if (key == "Escape") return HostKey::Escape;
  return HostKey::None;
}

}  // namespace

std::string WebKey(std::string_view key, std::string_view code) {
  // Asked before `key`, since with Num Lock off "Numpad7" reports "Home", which NamedKey does not
  // list.
  if (HostKey pad = KeypadKey(code); pad != HostKey::None) return MachineKey(pad);
  if (HostKey named = NamedKey(key); named != HostKey::None) return MachineKey(named);
  return MachineCharacter(key);
}

}  // namespace veld
