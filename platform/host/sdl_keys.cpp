/*
 * Translates SDL keyboard events into the programs' one-key strings. FromKeyDown tries keypad
 * digits, then arrows, then control codes, and returns an empty string for the rest; FromText
 * splits typed UTF-8 into characters and converts them. A keypad digit is remembered between the
 * two so that its text is dropped.
 */
#include "platform/host/sdl_keys.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/sjis.h"

namespace veld {
namespace {

// Scancodes name the physical key, so Num Lock makes no difference. The 0 for no digit is distinct
// from the character '0'.
char KeypadDigit(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_KP_0: return '0';
    case SDL_SCANCODE_KP_1: return '1';
    case SDL_SCANCODE_KP_2: return '2';
    case SDL_SCANCODE_KP_3: return '3';
    case SDL_SCANCODE_KP_4: return '4';
    case SDL_SCANCODE_KP_5: return '5';
    case SDL_SCANCODE_KP_6: return '6';
    case SDL_SCANCODE_KP_7: return '7';
    case SDL_SCANCODE_KP_8: return '8';
    case SDL_SCANCODE_KP_9: return '9';
    default: return 0;
  }
}

// Arrows stand in for the keypad on keyboards without one.
char ArrowDigit(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP: return '8';
    case SDLK_DOWN: return '2';
    case SDLK_LEFT: return '4';
    case SDLK_RIGHT: return '6';
    default: return 0;
  }
}

// Keys that give a control code and no text.
char ControlCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return '\r';
    case SDLK_BACKSPACE: return '\b';
    case SDLK_TAB: return '\t';
    case SDLK_ESCAPE: return '\x1b';
    default: return 0;
  }
}

// The lead byte tells the length: 0xE3, which begins kana, gives 3. ASCII and stray continuation
// bytes count as 1.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string SdlKeys::FromKeyDown(const SDL_KeyboardEvent& event) {
  keypad_echo_ = 0;
  text_repeat_ = event.repeat != 0;
  if (char digit = KeypadDigit(event.keysym.scancode)) {
    keypad_echo_ = digit;
    return std::string(1, digit);
  }
  if (char digit = ArrowDigit(event.keysym.sym)) return std::string(1, digit);
  if (char code = ControlCode(event.keysym.sym)) return std::string(1, code);
  return "";
}

std::vector<std::string> SdlKeys::FromText(const char* utf8) {
  std::vector<std::string> keys;
  size_t length = std::strlen(utf8);
  for (size_t i = 0; i < length;) {
    size_t n = Utf8Length(static_cast<unsigned char>(utf8[i]));
    // A sequence cut off at the end is clamped to the bytes left.
    std::string_view ch(utf8 + i, std::min(n, length - i));
    i += ch.size();
    if (ch.size() == 1 && ch[0] == keypad_echo_) {
      keypad_echo_ = 0;
      continue;
    }
    keypad_echo_ = 0;
    if (ch.size() == 1) {
      // Control characters are dropped because FromKeyDown handles those keys; stray bytes from
      // 0x80 up fail the test whether char is signed or not.
      if (ch[0] >= 0x20 && ch[0] < 0x7F) keys.emplace_back(ch);
      continue;
    }
    // Kana and other characters a Japanese keyboard types, when they have a
    // Shift-JIS form.
    std::string sjis = Sjis(ch);
    // A typed question mark took the one-byte branch above, so "?" here means no Shift-JIS form.
    if (!sjis.empty() && sjis != "?") keys.push_back(std::move(sjis));
  }
  return keys;
}

}  // namespace veld
