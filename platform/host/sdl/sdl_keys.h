// Keyboard events as the characters the programs read: main-keyboard
// characters from text input (letters keep their case), keypad digits
// whatever the Num Lock state, arrow keys as the keypad's 8, 2, 4 and 6.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace veld {

class SdlKeys {
 public:
  // The key a key press gives, or "" when it gives none of its own (text
  // input then brings the character).
  std::string FromKeyDown(const SDL_KeyboardEvent& event);
  // The keys of a text input event, one per character (Shift-JIS).
  std::vector<std::string> FromText(const char* utf8);
  // True when the text comes from a held key's repeat: text input follows
  // the key press that typed it.
  bool TextRepeats() const { return text_repeat_; }

 private:
  bool text_repeat_ = false;
  // A keypad digit read from its key press; its text echo (with Num Lock
  // on) must not count as a second key.
  char keypad_echo_ = 0;
};

}  // namespace veld
