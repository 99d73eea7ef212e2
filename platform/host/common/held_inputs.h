// A game controller as the keys the programs read, the same on every host,
// so every screen can be played with a pad alone:
//   d-pad or left stick   8, 2, 4, 6 (forward, back, turn left, turn right)
//   L / R                 1 / 3 (sidestep left / right)
//   A                     space (fire)
//   B / X                 n / y (the questions' no and yes)
//   Start / Back          p (pause) / s (settings)
//   L3 / R3               5 (stop) / e (end)
//   L2 held + up, right, down, left, A    the digits 1, 2, 3, 4, 5
//   R2 held + up, right, down, left, A    the digits 6, 7, 8, 9, 0
// A held direction, sidestep or A repeats like a held key, so the
// hold-to-move key mode walks while the stick is held; the letters, the
// digits typed with L2 or R2 and the stop act once per press. A host turns
// its device's events into the buttons and stick positions here, and
// delivers the keys that come back (a repeat as a repeated key). Keys a
// host holds by an id (a keyboard without a repeat of its own, a touch
// screen's buttons) repeat the same way.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veld {

// The buttons of a standard controller, by where they sit (A is the bottom
// face button).
enum class PadButton : uint8_t {
  Up,
  Down,
  Left,
  Right,
  A,
  B,
  X,
  Y,
  L,
  R,
  L2,
  R2,
  L3,
  R3,
  Start,
  Back,
};
// The triggers count as L2 and R2, held while pressed past a quarter.
enum class PadAxis : uint8_t { LeftX, LeftY, LeftTrigger, RightTrigger, Other };

class HeldInputs {
 public:
  // Time since any fixed moment: a host's steady clock, or its frame count.
  using Time = std::chrono::microseconds;
  // A keyboard's usual repeat: half a second, then 30 keys a second.
  static constexpr Time kRepeatDelay = std::chrono::milliseconds(500);
  static constexpr Time kRepeatInterval = std::chrono::milliseconds(33);
  // A stick points once it leaves a quarter of its travel, and stops pointing
  // below a fifth, so a stick resting near the edge gives no stream of presses.
  static constexpr int kStickOn = 8192;
  static constexpr int kStickOff = 6554;

  // The key a button press gives at once ("" none); releases give none.
  std::string Button(PadButton button, bool down, Time now);
  // The key a stick movement gives at once, when it points somewhere new;
  // `value` runs from -32768 to 32767, up and left negative.
  std::string Axis(PadAxis axis, int value, Time now);
  // A key held by its id, for a host whose keyboard has no repeat of its
  // own or for a touch screen's buttons: `id` names the key, `key` is its
  // machine text. A held key repeats like a held button; a second press
  // without a release (a repeat the device made after all) gives nothing.
  std::string Key(int id, std::string key, bool down, Time now);
  // The key the held input repeats when its time has come ("" none).
  std::string Repeat(Time now);
  // When Repeat next gives a key, if anything is held (a host's wait ends
  // then).
  std::optional<Time> NextRepeat() const;
  // Nothing is held any more (the controller went away).
  void ReleaseAll() {
    held_.clear();
    stick_ = 0;
    x_ = y_ = 0;
    low_digits_ = high_digits_ = false;
  }

 private:
  // What is held: a pad input, or kKeyboard plus a keyboard key's id.
  enum Source : int { DpadUp, DpadDown, DpadLeft, DpadRight, Stick, Fire, SideLeft, SideRight };
  static constexpr int kKeyboard = 64;
  struct Held {
    int source;
    std::string key;
  };
  static std::optional<Held> RepeatingInput(PadButton button);
  static char OncePerPress(PadButton button);
  char Digit(PadButton button) const;
  std::string Press(int source, std::string key, Time now);
  void Release(int source, Time now);
  char StickKey() const;

  std::vector<Held> held_;  // in the order pressed; the last one repeats
  Time next_repeat_{};
  int x_ = 0, y_ = 0;                              // left stick
  char stick_ = 0;                                 // the key the stick gives now
  bool low_digits_ = false, high_digits_ = false;  // L2, R2 held
};

}  // namespace veld
