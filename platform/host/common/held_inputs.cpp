#include "platform/host/common/held_inputs.h"

#include <algorithm>
#include <cstdlib>

namespace veld {

// The inputs that repeat while held, like a held key.
std::optional<HeldInputs::Held> HeldInputs::RepeatingInput(PadButton button) {
  switch (button) {
    case PadButton::Up: return Held{DpadUp, "8"};
    case PadButton::Down: return Held{DpadDown, "2"};
    case PadButton::Left: return Held{DpadLeft, "4"};
    case PadButton::Right: return Held{DpadRight, "6"};
    case PadButton::A: return Held{Fire, " "};
    case PadButton::L: return Held{SideLeft, "1"};
    case PadButton::R: return Held{SideRight, "3"};
    default: return std::nullopt;
  }
}

// Commands and answers act once per press: a repeated pause would undo
// itself, a repeated answer would answer the next question too.
char HeldInputs::OncePerPress(PadButton button) {
  switch (button) {
    case PadButton::Start: return 'p';
    case PadButton::Back: return 's';
    case PadButton::B: return 'n';
    case PadButton::X: return 'y';
    case PadButton::L3: return '5';
    case PadButton::R3: return 'e';
    default: return 0;
  }
}

// The digit a d-pad button or A types while L2 or R2 is held (0 none).
char HeldInputs::Digit(PadButton button) const {
  static constexpr PadButton kOrder[] = {PadButton::Up, PadButton::Right, PadButton::Down,
                                         PadButton::Left, PadButton::A};
  if (!low_digits_ && !high_digits_) return 0;
  for (int i = 0; i < 5; ++i) {
    if (kOrder[i] != button) continue;
    const int digit = (low_digits_ ? 1 : 6) + i;
    return static_cast<char>('0' + digit % 10);
  }
  return 0;
}

std::string HeldInputs::Button(PadButton button, bool down, Time now) {
  if (button == PadButton::L2) low_digits_ = down;
  if (button == PadButton::R2) high_digits_ = down;
  if (const char key = OncePerPress(button)) return down ? std::string(1, key) : "";
  const char digit = Digit(button);
  if (down && digit) return std::string(1, digit);
  std::optional<Held> input = RepeatingInput(button);
  if (!input) return "";
  if (down) return Press(input->source, std::move(input->key), now);
  Release(input->source, now);
  return "";
}

std::string HeldInputs::Axis(PadAxis axis, int value, Time now) {
  if (axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger) {
    const bool held = value >= kStickOn;
    return Button(axis == PadAxis::LeftTrigger ? PadButton::L2 : PadButton::R2, held, now);
  }
  if (axis == PadAxis::LeftX)
    x_ = value;
  else if (axis == PadAxis::LeftY)
    y_ = value;
  else
    return "";
  char key = StickKey();
  if (key == stick_) return "";
  if (stick_) Release(Stick, now);
  stick_ = key;
  return key ? Press(Stick, std::string(1, key), now) : "";
}

// The axis further from the centre decides; up is negative.
char HeldInputs::StickKey() const {
  int ax = std::abs(x_), ay = std::abs(y_);
  int threshold = stick_ ? kStickOff : kStickOn;
  if (std::max(ax, ay) < threshold) return 0;
  if (ay >= ax) return y_ < 0 ? '8' : '2';
  return x_ < 0 ? '4' : '6';
}

std::string HeldInputs::Key(int id, std::string key, bool down, Time now) {
  const int source = kKeyboard + id;
  if (!down) {
    Release(source, now);
    return "";
  }
  const bool held =
      std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.source == source; });
  return held ? "" : Press(source, std::move(key), now);
}

std::string HeldInputs::Press(int source, std::string key, Time now) {
  std::erase_if(held_, [&](const Held& h) { return h.source == source; });
  held_.push_back({source, key});
  next_repeat_ = now + kRepeatDelay;
  return key;
}

// Letting go of the repeating input hands the repeat to the one held before
// it, at the repeat rate: walking resumes after a shot.
void HeldInputs::Release(int source, Time now) {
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
