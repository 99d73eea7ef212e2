#include "platform/host/common/voice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

// The square wave is the sum of its odd harmonics below kTopPartial, so no
// partial can fold back below the Nyquist frequency at any pitch. Each
// harmonic is a rotating phasor, so a sample costs one complex multiply per
// harmonic and no sines; the phasors are set up once per slice.

namespace veld {
namespace {

constexpr int kSilenceBelow = 38;  // Hz
constexpr double kTopPartial = 0.45 * SquareVoice::kSampleRate;
constexpr int kMaxHarmonics = static_cast<int>(kTopPartial / kSilenceBelow / 2) + 1;

// Phasors scaled by their harmonic's amplitude, padded with zeros to a
// multiple of kLanes so the sum runs in independent lanes.
constexpr int kLanes = 4;
constexpr int kPadded = (kMaxHarmonics + kLanes - 1) / kLanes * kLanes;

struct Phasors {
  std::array<double, kPadded> re{}, im{}, step_re{}, step_im{};
  int count = 0;  // a multiple of kLanes
};

// Harmonics 1, 3, 5, ... of a square of the given amplitude, starting at
// phase (cycles) and advancing by step cycles per sample.
void SetUp(Phasors& h, double frequency, double phase, double step, double amplitude) {
  const double turn = 2 * std::numbers::pi;
  const double p_re = std::cos(turn * phase), p_im = std::sin(turn * phase);
  const double s_re = std::cos(turn * step), s_im = std::sin(turn * step);
  // Squares advance the harmonic number by two.
  const double p2_re = p_re * p_re - p_im * p_im, p2_im = 2 * p_re * p_im;
  const double s2_re = s_re * s_re - s_im * s_im, s2_im = 2 * s_re * s_im;
  double z_re = p_re, z_im = p_im, r_re = s_re, r_im = s_im;
  h.count = 0;
  for (int k = 1; k * frequency < kTopPartial && h.count < kMaxHarmonics; k += 2) {
    const double a = amplitude * 4 / (std::numbers::pi * k);
    h.re[h.count] = a * z_re;
    h.im[h.count] = a * z_im;
    h.step_re[h.count] = r_re;
    h.step_im[h.count] = r_im;
    ++h.count;
    double t = z_re * p2_re - z_im * p2_im;
    z_im = z_re * p2_im + z_im * p2_re;
    z_re = t;
    t = r_re * s2_re - r_im * s2_im;
    r_im = r_re * s2_im + r_im * s2_re;
    r_re = t;
  }
  while (h.count % kLanes != 0) ++h.count;  // zero phasors add nothing
}

float NextSample(Phasors& h) {
  std::array<double, kLanes> sum{};
  const int groups = h.count / kLanes;
  for (int g = 0; g < groups; ++g) {
    const int i = g * kLanes;
    for (int lane = 0; lane < kLanes; ++lane) {
      const int j = i + lane;
      sum[lane] += h.im[j];
      const double t = h.re[j] * h.step_re[j] - h.im[j] * h.step_im[j];
      h.im[j] = h.re[j] * h.step_im[j] + h.im[j] * h.step_re[j];
      h.re[j] = t;
    }
  }
  return static_cast<float>((sum[0] + sum[1]) + (sum[2] + sum[3]));
}

}  // namespace

SquareVoice::SquareVoice(float volume) : volume_(volume) {}

void SquareVoice::Render(int frequency, float* out, int n) {
  if (n <= 0) return;
  const bool sounding = frequency >= kSilenceBelow;
  if (sounding) last_frequency_ = frequency;
  if (!sounding && gain_ == 0) {
    std::fill(out, out + n, 0.0f);
    return;
  }
  // A silence fades out the note that was sounding.
  const int pitch = sounding ? frequency : last_frequency_;
  const double target = sounding ? 1 : 0;
  const double ramp = 1.0 / kRampSamples;
  const double step = static_cast<double>(pitch) / kSampleRate;
  Phasors h;
  SetUp(h, pitch, phase_, step, volume_);
  for (int i = 0; i < n; ++i) {
    gain_ = gain_ < target ? std::min(target, gain_ + ramp) : std::max(target, gain_ - ramp);
    out[i] = static_cast<float>(NextSample(h) * gain_);
  }
  phase_ = std::fmod(phase_ + step * n, 1.0);
}

}  // namespace veld
