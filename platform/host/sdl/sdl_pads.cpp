/*
 * Keeps the connected controllers open and passes their buttons and axes to one shared keys_,
 * which decides what key results. Handle is the entry point: added and removed events change
 * open_, and input events are translated to PadButton or PadAxis first. SDL sends input only for
 * opened controllers, so the added events must reach Handle before a pad can do anything.
 */
#include "platform/host/sdl/sdl_pads.h"

#include <optional>

namespace veld {
namespace {

std::optional<PadButton> ButtonOf(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::L;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::R;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::L3;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::R3;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    default: return std::nullopt;
  }
}

PadAxis AxisOf(uint8_t axis) {
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) return PadAxis::LeftX;
  if (axis == SDL_CONTROLLER_AXIS_LEFTY) return PadAxis::LeftY;
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) return PadAxis::LeftTrigger;
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) return PadAxis::RightTrigger;
  return PadAxis::Other;
}

}  // namespace

// Controllers present at the start arrive as added events too.
SdlPads::SdlPads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

SdlPads::~SdlPads() {
  // Controllers are closed while the subsystem still runs, and it is quit only if its start
  // succeeded, because SDL counts starts and quits.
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
      // Set before the lookup, so a button without a PadButton counts too. It is never cleared
      // here; the caller resets it.
      if (down) *pressed = true;
      std::optional<PadButton> button = ButtonOf(event.cbutton.button);
      return button ? keys_.Button(*button, down, Since(now)) : "";
    }
    case SDL_CONTROLLERAXISMOTION:
      return keys_.Axis(AxisOf(event.caxis.axis), event.caxis.value, Since(now));
    default: return "";
  }
}

// An added event carries a device index, which shifts as devices come and go, while a removed
// event carries the instance id. The map is therefore keyed by the id.
void SdlPads::Add(int device_index) {
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (!pad) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // Opening an open controller again returns the same pointer with its reference count raised;
  // this close drops only the extra reference.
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
