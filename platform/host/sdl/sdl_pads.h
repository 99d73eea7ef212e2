// The game controllers plugged in, opened as they arrive and closed as they
// go, their events turned into keys by HeldInputs.
#pragma once

#include <SDL.h>

#include <map>
#include <string>

#include <chrono>

#include "platform/host/common/held_inputs.h"

namespace veld {

class SdlPads {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts SDL's controller support; without it there are simply no pads.
  SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;
  ~SdlPads();

  // Handles a controller event; returns the key it gives ("" none). `pressed`
  // is set when a button went down (any button ends a wait for a key).
  std::string Handle(const SDL_Event& event, Clock::time_point now, bool* pressed);
  std::string Repeat(Clock::time_point now) { return keys_.Repeat(Since(now)); }

 private:
  void Add(int device_index);
  void Remove(SDL_JoystickID id);
  static HeldInputs::Time Since(Clock::time_point now) {
    return std::chrono::duration_cast<HeldInputs::Time>(now.time_since_epoch());
  }

  bool started_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> open_;
  HeldInputs keys_;
};

}  // namespace veld
