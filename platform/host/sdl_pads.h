// The game controllers plugged in, opened as they arrive and closed as they
// go, their events turned into keys by PadKeys.
#pragma once

#include <SDL.h>

#include <map>
#include <string>

#include "platform/host/sdl_pad_keys.h"

namespace veld {

class SdlPads {
 public:
  using Clock = PadKeys::Clock;

  // Starts SDL's controller support; without it there are simply no pads.
  SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;
  ~SdlPads();

  // Handles a controller event; returns the key it gives ("" none). `pressed`
  // is set when a button went down (any button ends a wait for a key).
  std::string Handle(const SDL_Event& event, Clock::time_point now, bool* pressed);
  std::string Repeat(Clock::time_point now) { return keys_.Repeat(now); }

 private:
  void Add(int device_index);
  void Remove(SDL_JoystickID id);

  bool started_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> open_;
  PadKeys keys_;
};

}  // namespace veld
