#include "platform/host/sdl_pad_keys.h"

#include <algorithm>
#include <cstdlib>

namespace veld {

std::string PadKeys::Button(uint8_t button, bool down, Clock::time_point now) {
  Source source;
  char key;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      source = Source::DpadUp, key = '8';
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      source = Source::DpadDown, key = '2';
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      source = Source::DpadLeft, key = '4';
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      source = Source::DpadRight, key = '6';
      break;
    case SDL_CONTROLLER_BUTTON_A:
      source = Source::Fire, key = ' ';
      break;
    // Commands act once per press: a repeated pause would undo itself.
    case SDL_CONTROLLER_BUTTON_START:
      return down ? "p" : "";
    case SDL_CONTROLLER_BUTTON_BACK:
      return down ? "s" : "";
    default:
      return "";
  }
  if (down) return Press(source, key, now);
  Release(source, now);
  return "";
}

std::string PadKeys::Axis(uint8_t axis, int16_t value, Clock::time_point now) {
  if (axis == SDL_CONTROLLER_AXIS_LEFTX)
    x_ = value;
  else if (axis == SDL_CONTROLLER_AXIS_LEFTY)
    y_ = value;
  else
    return "";
  char key = StickKey();
  if (key == stick_) return "";
  if (stick_) Release(Source::Stick, now);
  stick_ = key;
  return key ? Press(Source::Stick, key, now) : "";
}

// The axis further from the centre decides; up is negative.
char PadKeys::StickKey() const {
  int ax = std::abs(x_), ay = std::abs(y_);
  int threshold = stick_ ? kStickOff : kStickOn;
  if (std::max(ax, ay) < threshold) return 0;
  if (ay >= ax) return y_ < 0 ? '8' : '2';
  return x_ < 0 ? '4' : '6';
}

std::string PadKeys::Press(Source source, char key, Clock::time_point now) {
  std::erase_if(held_, [&](const Held& h) { return h.source == source; });
  held_.push_back({source, key});
  next_repeat_ = now + kRepeatDelay;
  return std::string(1, key);
}

// Letting go of the repeating input hands the repeat to the one held before
// it, at the repeat rate: walking resumes after a shot.
void PadKeys::Release(Source source, Clock::time_point now) {
  bool repeating = !held_.empty() && held_.back().source == source;
  std::erase_if(held_, [&](const Held& h) { return h.source == source; });
  if (repeating) next_repeat_ = now + kRepeatInterval;
}

// One key per call at most: after a stall the repeat goes on from now
// rather than making up for the keys it missed.
std::string PadKeys::Repeat(Clock::time_point now) {
  if (held_.empty() || now < next_repeat_) return "";
  next_repeat_ += kRepeatInterval;
  if (next_repeat_ <= now) next_repeat_ = now + kRepeatInterval;
  return std::string(1, held_.back().key);
}

}  // namespace veld
