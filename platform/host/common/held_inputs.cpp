#include "platform/host/common/held_inputs.h"

#include <algorithm>
#include <cstdlib>

namespace veld {

// The inputs that repeat while held, like a held key.
std::optional<HeldInputs::Held> HeldInputs::RepeatingInput(PadButton button) {
  switch (button) {
    case PadButton::Up: return Held{{Source::DpadUp}, "8"};
    case PadButton::Down: return Held{{Source::DpadDown}, "2"};
    case PadButton::Left: return Held{{Source::DpadLeft}, "4"};
    case PadButton::Right: return Held{{Source::DpadRight}, "6"};
    case PadButton::A: return Held{{Source::Fire}, " "};
    default: return std::nullopt;
  }
}

std::string HeldInputs::Button(PadButton button, bool down, Time now) {
  // Commands act once per press: a repeated pause would undo itself.
  if (button == PadButton::Start) return down ? "p" : "";
  if (button == PadButton::Back) return down ? "s" : "";
  std::optional<Held> input = RepeatingInput(button);
  if (!input) return "";
  if (down) return Press(input->source, std::move(input->key), now);
  Release(input->source, now);
  return "";
}

std::string HeldInputs::Key(int id, std::string key, bool down, Time now) {
  const Source source{Source::Key, id};
  if (down && !key.empty()) return Press(source, std::move(key), now);
  Release(source, now);
  return "";
}

std::string HeldInputs::Axis(PadAxis axis, int value, Time now) {
  if (axis == PadAxis::LeftX)
    x_ = value;
  else if (axis == PadAxis::LeftY)
    y_ = value;
  else
    return "";
  char key = StickKey();
  if (key == stick_) return "";
  if (stick_) Release({Source::Stick}, now);
  stick_ = key;
  return key ? Press({Source::Stick}, std::string(1, key), now) : "";
}

// The axis further from the centre decides; up is negative.
char HeldInputs::StickKey() const {
  int ax = std::abs(x_), ay = std::abs(y_);
  int threshold = stick_ ? kStickOff : kStickOn;
  if (std::max(ax, ay) < threshold) return 0;
  if (ay >= ax) return y_ < 0 ? '8' : '2';
  return x_ < 0 ? '4' : '6';
}

std::string HeldInputs::Press(Source source, std::string key, Time now) {
  std::erase_if(held_, [&](const Held& h) { return h.source == source; });
  held_.push_back({source, key});
  next_repeat_ = now + kRepeatDelay;
  return key;
}

// Letting go of the repeating input hands the repeat to the one held before
// it, at the repeat rate: walking resumes after a shot.
void HeldInputs::Release(Source source, Time now) {
  bool repeating = !held_.empty() && held_.back().source == source;
  std::erase_if(held_, [&](const Held& h) { return h.source == source; });
  if (repeating) next_repeat_ = now + kRepeatInterval;
}

// One key per call at most: after a stall the repeat goes on from now
// rather than making up for the keys it missed.
std::string HeldInputs::Repeat(Time now) {
  if (held_.empty() || now < next_repeat_) return "";
  next_repeat_ += kRepeatInterval;
  if (next_repeat_ <= now) next_repeat_ = now + kRepeatInterval;
  return held_.back().key;
}

std::optional<HeldInputs::Time> HeldInputs::NextRepeat() const {
  if (held_.empty()) return std::nullopt;
  return next_repeat_;
}

}  // namespace veld
