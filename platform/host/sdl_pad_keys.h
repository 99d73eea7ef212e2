// A game controller as the keys the programs read: the d-pad or the left
// stick as the keypad's 8, 2, 4 and 6, button A as space (fire), Start as p
// (pause) and Back as s (settings). A held direction or A repeats like a held
// key, so the hold-to-move key mode walks while the stick is held.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veld {

class PadKeys {
 public:
  using Clock = std::chrono::steady_clock;
  // A keyboard's usual repeat: half a second, then 30 keys a second.
  static constexpr auto kRepeatDelay = std::chrono::milliseconds(500);
  static constexpr auto kRepeatInterval = std::chrono::milliseconds(33);
  // A stick points once it leaves a quarter of its travel, and stops pointing
  // below a fifth, so a stick resting near the edge gives no stream of presses.
  static constexpr int kStickOn = 8192;
  static constexpr int kStickOff = 6554;

  // The key a button press gives at once ("" none); releases give none.
  std::string Button(uint8_t button, bool down, Clock::time_point now);
  // The key a stick movement gives at once, when it points somewhere new.
  std::string Axis(uint8_t axis, int16_t value, Clock::time_point now);
  // The key the held input repeats when its time has come ("" none).
  std::string Repeat(Clock::time_point now);
  // Nothing is held any more (the controller went away).
  void ReleaseAll() {
    held_.clear();
    stick_ = 0;
    x_ = y_ = 0;
  }

 private:
  enum class Source { DpadUp, DpadDown, DpadLeft, DpadRight, Stick, Fire };
  struct Held {
    Source source;
    char key;
  };
  static std::optional<Held> RepeatingInput(uint8_t button);
  std::string Press(Source source, char key, Clock::time_point now);
  void Release(Source source, Clock::time_point now);
  char StickKey() const;

  std::vector<Held> held_;  // in the order pressed; the last one repeats
  Clock::time_point next_repeat_{};
  int x_ = 0, y_ = 0;  // left stick
  char stick_ = 0;     // the key the stick gives now
};

}  // namespace veld
