#include "platform/host/sdl_pads.h"

namespace veld {

// Controllers present at the start arrive as added events too.
SdlPads::SdlPads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

SdlPads::~SdlPads() {
  for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string SdlPads::Handle(const SDL_Event& event, Clock::time_point now, bool* pressed) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: Add(event.cdevice.which); return "";
    case SDL_CONTROLLERDEVICEREMOVED: Remove(event.cdevice.which); return "";
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      if (down) *pressed = true;
      return keys_.Button(event.cbutton.button, down, now);
    }
    case SDL_CONTROLLERAXISMOTION: return keys_.Axis(event.caxis.axis, event.caxis.value, now);
    default: return "";
  }
}

void SdlPads::Add(int device_index) {
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (!pad) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (!open_.emplace(id, pad).second) SDL_GameControllerClose(pad);  // already open
}

// What the unplugged controller held is let go, or it would walk on alone.
void SdlPads::Remove(SDL_JoystickID id) {
  auto it = open_.find(id);
  if (it == open_.end()) return;
  SDL_GameControllerClose(it->second);
  open_.erase(it);
  keys_.ReleaseAll();
}

}  // namespace veld
