// Browser key presses as program keys: the same characters the window host
// delivers, whatever Num Lock and Shift make of the keys.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/web/web_keys.h"
#include "platform/sjis.h"

namespace veld {
namespace {

// Pairs the character or name the browser reports with the physical key's name, and gives the
// bytes the program should receive.
struct KeyCase {
  const char* key;
  const char* code;
  std::string expected;
};

// On the keypad the physical key decides: Numpad8 gives 8 whether the browser reports "8" or
// "ArrowUp". The separate arrow keys give the same digits as their keypad twins.
TEST(WebKeys, KeypadArrowsLettersAndControlKeys) {
  const KeyCase cases[] = {
      {"8", "Numpad8", "8"},
      {"ArrowUp", "Numpad8", "8"},  // Num Lock on, off
      {"Home", "Numpad7", "7"},
      {"Insert", "Numpad0", "0"},  // Num Lock off
      {"ArrowUp", "ArrowUp", "8"},
      {"ArrowDown", "ArrowDown", "2"},
      {"ArrowLeft", "ArrowLeft", "4"},
      {"ArrowRight", "ArrowRight", "6"},
      {"5", "Digit5", "5"},
      {"a", "KeyA", "a"},
      {"A", "KeyA", "A"},
      {" ", "Space", " "},
      {"+", "NumpadAdd", "+"},
      {"Enter", "Enter", "\r"},
      {"Enter", "NumpadEnter", "\r"},
      {"Backspace", "Backspace", "\b"},
      {"Tab", "Tab", "\t"},
      {"Escape", "Escape", "\x1b"},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(WebKey(c.key, c.code), c.expected) << c.key << " " << c.code;
}

TEST(WebKeys, KeysWithoutACharacterGiveNothing) {
  // Names such as "Shift" must not be cut to their first letter, which "ab" checks too. The euro
  // sign is one character but has no Shift JIS form, and Delete gives nothing although 0x7F is a
  // single byte.
  const KeyCase cases[] = {{"Shift", "ShiftLeft", ""}, {"F5", "F5", ""},
                           {"Unidentified", "", ""},   {"Dead", "Quote", ""},
                           {"€", "KeyE", ""},          {"", "", ""},
                           {"ab", "KeyA", ""},         {"\x7f", "Delete", ""}};
  for (const KeyCase& c : cases)
    EXPECT_EQ(WebKey(c.key, c.code), c.expected) << c.key << " " << c.code;
}

TEST(WebKeys, KanaInTheirShiftJisForm) {
  // The reported character decides here, not the physical key: KeyA gives one byte for the
  // half-width kana and two for the full-width one.
  EXPECT_EQ(WebKey("ｱ", "KeyA"), "\xB1");
  EXPECT_EQ(WebKey("ア", "KeyA"), Sjis("ア"));
  EXPECT_EQ(WebKey("ア", "KeyA").size(), 2u);
}

}  // namespace
}  // namespace veld
