/*
 * Turns SDL key presses and text input into the keys the programs read. A press is looked up by
 * keypad position first and then by key symbol, while typed characters come from the text event.
 * Both paths share keypad_echo_, so a press must be handled before the text it produces.
 */
#include "platform/host/sdl/sdl_keys.h"

#include <string_view>

#include "platform/host/common/key_map.h"

namespace veld {
namespace {

HostKey KeypadKey(SDL_Scancode code) {
  if (code == SDL_SCANCODE_KP_0) return veld::KeypadKey(0);
  // SDL numbers the keypad 1 to 9 and then 0, so zero is tested apart; KP_7 gives 1 + 6 = 7.
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
    return veld::KeypadKey(1 + (code - SDL_SCANCODE_KP_1));
  return HostKey::None;
}

HostKey NamedKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP: return HostKey::Up;
    case SDLK_DOWN: return HostKey::Down;
    case SDLK_LEFT: return HostKey::Left;
    case SDLK_RIGHT: return HostKey::Right;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return HostKey::Enter;
    case SDLK_BACKSPACE: return HostKey::Backspace;
    case SDLK_TAB: return HostKey::Tab;
    case SDLK_ESCAPE: return HostKey::Escape;
    default: return HostKey::None;
  }
}

}  // namespace

std::string SdlKeys::FromKeyDown(const SDL_KeyboardEvent& event) {
  keypad_echo_ = 0;
  text_repeat_ = event.repeat != 0;
  if (HostKey pad = KeypadKey(event.keysym.scancode); pad != HostKey::None) {
    std::string key = MachineKey(pad);
    keypad_echo_ = key[0];
    return key;
  }
  return MachineKey(NamedKey(event.keysym.sym));
}

std::vector<std::string> SdlKeys::FromText(const char* utf8) {
  std::vector<std::string> keys;
  for (std::string_view ch : Utf8Characters(utf8)) {
    const bool echo = ch.size() == 1 && ch[0] == keypad_echo_;
    // Cleared after the first character, so a digit later in the same text still counts.
    keypad_echo_ = 0;
    if (echo) continue;
    if (std::string key = MachineCharacter(ch); !key.empty()) keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace veld
