// Keyboard events as keys: a held key's repeat is known as one, also for the
// characters that arrive as text input after their key press.
#include "platform/host/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veld {
namespace {

SDL_KeyboardEvent KeyDown(SDL_Scancode code, SDL_Keycode sym, bool repeat) {
  SDL_KeyboardEvent e{};
  e.type = SDL_KEYDOWN;
  e.state = SDL_PRESSED;
  e.repeat = repeat ? 1 : 0;
  e.keysym.scancode = code;
  e.keysym.sym = sym;
  return e;
}

TEST(SdlKeys, TextTakesTheRepeatOfTheKeyPressThatTypedIt) {
  SdlKeys keys;
  EXPECT_EQ(keys.FromKeyDown(KeyDown(SDL_SCANCODE_Y, SDLK_y, false)), "");
  EXPECT_EQ(keys.FromText("y"), std::vector<std::string>{"y"});
  EXPECT_FALSE(keys.TextRepeats());
  keys.FromKeyDown(KeyDown(SDL_SCANCODE_Y, SDLK_y, true));
  EXPECT_EQ(keys.FromText("y"), std::vector<std::string>{"y"});
  EXPECT_TRUE(keys.TextRepeats());
  EXPECT_EQ(keys.FromKeyDown(KeyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, false)), "8");
  EXPECT_FALSE(keys.TextRepeats());
}

}  // namespace
}  // namespace veld
