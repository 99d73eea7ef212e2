// A game controller as the keys the programs read, the same on every host:
// the d-pad or the left stick as the keypad's 8, 2, 4 and 6, button A as
// space (fire), Start as p (pause) and Back as s (settings). A held direction
// or A repeats like a held key, so the hold-to-move key mode walks while the
// stick is held; so does any other key a host holds by an id (a touch
// screen's buttons). A host turns its device's events into the buttons,
// stick positions and held keys here, and delivers the keys that come back
// (a repeat as a repeated key).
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
enum class PadAxis : uint8_t { LeftX, LeftY, Other };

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
  // A key held by its id (a touch button): `key` at once when it goes down,
  // then repeated like the other held inputs; releases give none.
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
  }

 private:
  // A held input: a controller's, or a key held by its id.
  struct Source {
    enum Kind { DpadUp, DpadDown, DpadLeft, DpadRight, Stick, Fire, Key } kind;
    int id = 0;
    bool operator==(const Source&) const = default;
  };
  struct Held {
    Source source;
    std::string key;
  };
  static std::optional<Held> RepeatingInput(PadButton button);
  std::string Press(Source source, std::string key, Time now);
  void Release(Source source, Time now);
  char StickKey() const;

  std::vector<Held> held_;  // in the order pressed; the last one repeats
  Time next_repeat_{};
  int x_ = 0, y_ = 0;  // left stick
  char stick_ = 0;     // the key the stick gives now
};

}  // namespace veld
