/*
 * Checks generated square-wave audio by measuring the samples, and checks the WAV writer byte by
 * byte. The voice tests draw samples through one helper that feeds a voice slice by slice, then
 * judge them by spectrum, peaks or steps between neighbours. A voice carries its state from one
 * slice to the next, so the order of calls shapes the signal. The writer tests save into a
 * temporary folder and look at what is left there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "platform/host/common/voice.h"
#include "platform/host/headless/wav.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// The slice must be positive or the loop never ends. The last slice may be shorter: 200 samples in
// slices of 80 go out as 80, 80 and 40.
std::vector<float> Render(SquareVoice& voice, int frequency, int samples, int slice) {
  std::vector<float> out(samples);
  for (int at = 0; at < samples; at += slice) {
    voice.Render(frequency, out.data() + at, std::min(slice, samples - at));
  }
  return out;
}

// Magnitude of one frequency in a Hann-windowed signal.
double Level(const std::vector<float>& x, double hz) {
  std::complex<double> sum;
  const double n = static_cast<double>(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i);
    // The window fades both ends to zero, so a strong fundamental does not leak into the bin of a
    // weak, distant partial. It also scales every level alike, so results are only meaningful as
    // ratios.
    double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / n);
    sum +=
        window * x[i] * std::polar(1.0, -2 * std::numbers::pi * hz * t / SquareVoice::kSampleRate);
  }
  return std::abs(sum) / n;
}

TEST(SquareVoice, HighNotesHaveNoFoldedPartials) {
  struct {
    // For 7902 Hz the third partial, 23706, still fits below 24000, but the fifth, 39510, would
    // fold to 8490.
    int hz;
    double folded_hz;  // where a naive square's first partial above Nyquist lands
  } cases[] = {{7902, 48000 - 5 * 7902}, {4186, 48000 - 7 * 4186}, {2000, 48000 - 13 * 2000}};
  for (auto c : cases) {
    SquareVoice voice;
    std::vector<float> x = Render(voice, c.hz, 9600, SquareVoice::kSamplesPerTick);
    EXPECT_LT(Level(x, c.folded_hz), Level(x, c.hz) * 1e-4) << c.hz;
  }
}

TEST(SquareVoice, LowNoteIsASquareOfModerateVolume) {
  SquareVoice voice(0.25f);
  std::vector<float> x = Render(voice, 110, 4800, SquareVoice::kSamplesPerTick);
  // Odd harmonics at 1/k of the fundamental, no even ones.
  double fundamental = Level(x, 110);
  EXPECT_NEAR(Level(x, 330) / fundamental, 1.0 / 3, 0.01);
  EXPECT_LT(Level(x, 220), fundamental * 1e-3);
  auto [lo, hi] = std::minmax_element(x.begin(), x.end());
  EXPECT_GT(*hi, 0.2f);
  // The room above 0.25 allows for the overshoot a band-limited square has at its edges.
  EXPECT_LT(*hi, 0.32f);
  EXPECT_LT(*lo, -0.2f);
}

TEST(SquareVoice, SlicesJoinWithoutAJump) {
  SquareVoice whole, sliced;
  std::vector<float> a = Render(whole, 440, 800, 800);
  std::vector<float> b = Render(sliced, 440, 800, SquareVoice::kSamplesPerTick);
  for (size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-4) << i;
}

TEST(SquareVoice, NotesStartAndStopWithoutAStep) {
  SquareVoice voice;
  std::vector<float> x = Render(voice, 0, 80, 80);
  for (int hz : {110, 0}) {
    std::vector<float> more = Render(voice, hz, 800, SquareVoice::kSamplesPerTick);
    x.insert(x.end(), more.begin(), more.end());
  }
  // A bare square would jump by its whole amplitude (0.25) where the note
  // starts (sample 80) and where it stops (sample 880, in a flat part of the
  // wave); the fade starts and ends it near zero.
  EXPECT_LT(std::abs(x[80]), 0.01f);
  EXPECT_LT(std::abs(x[880] - x[879]), 0.01f);
  // Shows the note was still loud just before the stop, so the small step above is not merely
  // silence meeting silence.
  EXPECT_GT(std::abs(x[879]), 0.2f);
  // The fade ends within a millisecond.
  EXPECT_EQ(x[880 + SquareVoice::kRampSamples], 0.0f);
  EXPECT_EQ(x.back(), 0.0f);
}

TEST(SquareVoice, BelowAudibleRangeIsSilence) {
  SquareVoice voice;
  for (int hz : {0, 37, -100}) {
    std::vector<float> x = Render(voice, hz, 160, 80);
    EXPECT_TRUE(std::all_of(x.begin(), x.end(), [](float s) { return s == 0; })) << hz;
  }
}

class WavWriterTest : public testing::Test {
 protected:
  test::TempDir dir_{"wav"};
};

TEST_F(WavWriterTest, WritesMono16BitPcm) {
  WavWriter wav;
  const float samples[] = {0, 1, -1, 0.5f, 2, -3};
  wav.Append(samples, 6);
  ASSERT_TRUE(wav.Save(dir_ / "out.wav", 48000));
  std::string bytes = dir_.Get("out.wav");
  // The RIFF size 48 is 36 header bytes plus 12 of data, and 96000 bytes a second is 48000 times
  // 2. Samples scale by 32767, so -1 gives 0x8001, and 2 and -3 clip to the same limits as 1 and
  // -1.
  const unsigned char expected[] = {
      'R',  'I',  'F',  'F', 48,   0,    0,    0,    'W',  'A',  'V',  'E',  'f',  'm',
      't',  ' ',  16,   0,   0,    0,    1,    0,    1,    0,    0x80, 0xbb, 0,    0,
      0x00, 0x77, 0x01, 0,   2,    0,    16,   0,    'd',  'a',  't',  'a',  12,   0,
      0,    0,    0,    0,   0xff, 0x7f, 0x01, 0x80, 0x00, 0x40, 0xff, 0x7f, 0x01, 0x80};
  EXPECT_EQ(bytes, std::string(std::begin(expected), std::end(expected)));
}

TEST_F(WavWriterTest, FailedSaveLeavesNoFile) {
  WavWriter wav;
  const float samples[] = {0.25f};
  wav.Append(samples, 1);
  EXPECT_FALSE(wav.Save(dir_ / "missing" / "out.wav", 48000));
  EXPECT_FALSE(wav.Save(dir_.Path(), 48000));  // a folder is in the way
  EXPECT_TRUE(fs::is_directory(dir_.Path()));
  EXPECT_TRUE(fs::is_empty(dir_.Path()));
}

}  // namespace
}  // namespace veld
