// The voice in slices of one play tick: every 80 samples one tick of the
// music, then those 80 samples at the frequency the tick left. A host that
// sounds the voice counts its play ticks this way, in the samples the audio
// device asks for, so the music can never drift against what is heard.
#pragma once

#include <algorithm>
#include <array>

#include "platform/host/common/voice.h"
#include "platform/music.h"

namespace veld {

class TickedVoice {
 public:
  static constexpr int kSlice = SquareVoice::kSamplesPerTick;

  // Renders n samples; `tick` runs the play tick that starts each slice (it
  // calls Music::Tick and counts the tick the host's way). A slice may
  // straddle two requests.
  template <typename Tick>
  void Fill(const Music& music, float* out, int n, Tick&& tick) {
    FillSlices(out, n, [&] {
      tick();
      return music.VoiceFrequency();
    });
  }

  // The slicing alone: `next_frequency` is asked at the start of each slice
  // for the frequency it sounds.
  template <typename NextFrequency>
  void FillSlices(float* out, int n, NextFrequency&& next_frequency) {
    while (n > 0) {
      if (pos_ == kSlice) {
        voice_.Render(next_frequency(), slice_.data(), kSlice);
        pos_ = 0;
      }
      const int take = std::min(n, kSlice - pos_);
      std::copy_n(slice_.data() + pos_, take, out);
      pos_ += take;
      out += take;
      n -= take;
    }
  }

 private:
  SquareVoice voice_;
  std::array<float, kSlice> slice_{};
  int pos_ = kSlice;  // next unread sample of slice_
};

}  // namespace veld
