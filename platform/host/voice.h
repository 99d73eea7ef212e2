// The beeper's sound: one band-limited square-wave voice at a fixed sample
// rate, rendered in slices of one play tick.
#pragma once

namespace veld {

class SquareVoice {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kSamplesPerTick = 80;  // 48000 / 600

  explicit SquareVoice(float volume = 0.25f);

  // Renders n samples (-1..1) of a square wave at frequency Hz; a frequency
  // below 38 is silence. The phase carries over between calls, so
  // consecutive slices join without clicks.
  void Render(int frequency, float* out, int n);

 private:
  float volume_;
  double phase_ = 0;  // 0..1
};

}  // namespace veld
