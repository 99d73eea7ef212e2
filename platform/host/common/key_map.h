// From a host's key to the machine's key text. Each host names its keys in
// its own way (SDL's scancodes and keycodes, the browser's `code` and `key`)
// and turns them into HostKey or a typed character; this table turns those
// into what the programs compare. Keypad digits count whatever the Num Lock
// state, and the arrows stand in for the keypad's 8, 2, 4 and 6 on keyboards
// without one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veld {

// The keys that give the programs a key without typing a character.
enum class HostKey {
  None,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  Up,
  Down,
  Left,
  Right,
  Enter,
  Backspace,
  Tab,
  Escape,
};

// The keypad's digit key n (0..9).
constexpr HostKey KeypadKey(int n) {
  return static_cast<HostKey>(static_cast<int>(HostKey::Keypad0) + n);
}

// The machine's key text of a host key; "" for None.
std::string MachineKey(HostKey key);

// The machine's key for one typed character (UTF-8): printable ASCII as it
// is, kana and the other characters a Japanese keyboard types in their
// Shift-JIS form; "" when the machine has no such key.
std::string MachineCharacter(std::string_view utf8_character);

// Typed text (UTF-8) cut into its characters; a cut-off last one stays as
// it is (and MachineCharacter gives it no key).
std::vector<std::string_view> Utf8Characters(std::string_view utf8);

}  // namespace veld
