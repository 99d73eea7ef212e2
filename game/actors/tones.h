// What every sound effect is made of: sweeps of short beeper tones queued one
// after another (sounds.cpp, and each enemy kind's hit sound in its own
// enemies_<kind>.cpp). A random part is drawn for a tone only where its
// formula has one, at the moment the tone is played, so the order of draws on
// the one generator stays that of the tones.
#pragma once

namespace veld {

inline constexpr float kShortTone = 0.05f;  // the length of almost every tone

// Calls tone(i) for i = from, from + step, ... while i does not pass to.
template <typename Tone>
void Sweep(int from, int to, int step, Tone tone) {
  if (step > 0) {
    for (int i = from; i <= to; i += step) tone(i);
  } else {
    for (int i = from; i >= to; i += step) tone(i);
  }
}

}  // namespace veld
