// Controllers come and go while a program runs: a virtual controller stands
// in for a real one, through the same SDL events.
#include "platform/host/sdl/sdl_pads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace veld {
namespace {

class SdlPadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "no controller support here";
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index_, 0) << SDL_GetError();
    stick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(stick_, nullptr) << SDL_GetError();
  }
  void TearDown() override { Unplug(); }

  void Unplug() {
    if (stick_) SDL_JoystickClose(stick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    stick_ = nullptr;
    index_ = -1;
  }

  // The keys of every event waiting; `pressed` tells whether a button went down.
  std::string Events(bool* pressed = nullptr) {
    bool down = false;
    std::string keys;
    SDL_Event event;
    SDL_PumpEvents();
    while (SDL_PollEvent(&event)) keys += pads_.Handle(event, SdlPads::Clock::now(), &down);
    if (pressed) *pressed = down;
    return keys;
  }

  SdlPads pads_;  // starts SDL's controller support before the controller is plugged in
  int index_ = -1;
  SDL_Joystick* stick_ = nullptr;
};

TEST_F(SdlPadsTest, APluggedInControllerGivesKeys) {
  Events();  // the controller arrives and is opened
  bool pressed = false;
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(Events(&pressed), " ");
  EXPECT_TRUE(pressed);
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_START, 1);
  EXPECT_EQ(Events(&pressed), "p");
  SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTX, -32767);
  EXPECT_EQ(Events(&pressed), "4");
  EXPECT_FALSE(pressed) << "a stick is no button";
}

TEST_F(SdlPadsTest, UnpluggingLetsGoOfWhatTheControllerHeld) {
  Events();
  SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTY, -32767);
  EXPECT_EQ(Events(), "8");
  auto later = SdlPads::Clock::now() + std::chrono::seconds(2);
  EXPECT_EQ(pads_.Repeat(later), "8");
  Unplug();
  Events();
  EXPECT_EQ(pads_.Repeat(later + std::chrono::seconds(2)), "");
}

}  // namespace
}  // namespace veld
