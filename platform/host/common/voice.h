// The beeper's sound: one band-limited square-wave voice at a fixed sample
// rate, rendered in slices of one play tick.
#pragma once

namespace veld {

class SquareVoice {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kSamplesPerTick = 80;  // 48000 / 600

  explicit SquareVoice(float volume = 0.25f);

  static constexpr int kRampSamples = 48;  // 1 ms fade in and out

  // Renders n samples (-1..1) of a square wave at frequency Hz; a frequency
  // below 38 is silence. The phase carries over between calls, so
  // consecutive slices join without clicks, and a note starts and stops with
  // a 1 ms fade instead of a step.
  void Render(int frequency, float* out, int n);

 private:
  float volume_;
  double phase_ = 0;  // 0..1
  double gain_ = 0;   // 0..1, moves towards 1 while sounding, 0 while silent
  int last_frequency_ = 0;
};

}  // namespace veld
