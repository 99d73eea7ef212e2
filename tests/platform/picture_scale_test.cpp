// The picture scaled on the CPU for software-rendered windows, by area:
// each output pixel the average of the picture's pixels its square covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "platform/picture_scale.h"
#include "platform/screen.h"

namespace veld {
namespace {

constexpr int kW = Screen::kWidth, kH = Screen::kHeight;

std::vector<uint32_t> RandomPicture(unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> picture(Screen::kPageSize);
  for (uint32_t& p : picture) p = 0xFF000000u | (rng() & 0xFFFFFFu);
  return picture;
}

// Straight from the description: output pixel (x, y) covers a square of
// the picture (as wide as one picture pixel at most); its colour is the
// picture's pixels weighted by how much of the square each covers.
struct Weights {
  int first;  // the first picture pixel the square covers
  std::vector<double> share;
};

Weights Covered(int j, int size, int source) {
  const double scale = double(source) / size;
  const double reach = std::min(scale, 1.0) / 2, centre = (j + 0.5) * scale;
  // Rounding may put an edge a hair past the picture's: no pixel lies there.
  const double from = std::max(0.0, centre - reach), to = std::min(double(source), centre + reach);
  Weights w{int(std::floor(from)), {}};
  for (int i = w.first; i < to; ++i)
    w.share.push_back((std::min(to, i + 1.0) - std::max(from, double(i))) / (to - from));
  return w;
}

// Each channel of the area average, and whether the square lies inside
// one picture pixel.
std::array<double, 4> Reference(const std::vector<uint32_t>& picture, int w, int h, int x, int y,
                                bool* inside) {
  const Weights across = Covered(x, w, kW), down = Covered(y, h, kH);
  *inside = across.share.size() == 1 && down.share.size() == 1;
  std::array<double, 4> sum{};
  for (size_t j = 0; j < down.share.size(); ++j)
    for (size_t i = 0; i < across.share.size(); ++i) {
      const uint32_t p = picture[size_t((down.first + int(j)) * kW + across.first + int(i))];
      for (int c = 0; c < 4; ++c)
        sum[size_t(c)] += (p >> (8 * c) & 255) * across.share[i] * down.share[j];
    }
  return sum;
}

struct Size {
  int w, h;
};

class PictureScaleSizes : public ::testing::TestWithParam<Size> {};

// Exact where a square lies inside one picture pixel; elsewhere within the
// rounding of weights in 256ths and of each of the two blends.
TEST_P(PictureScaleSizes, AveragesThePixelsEachSquareCovers) {
  const auto [w, h] = GetParam();
  const std::vector<uint32_t> picture = RandomPicture(unsigned(w * 7 + h));
  PictureScaler scaler;
  scaler.SetSize(w, h);
  ASSERT_EQ(scaler.Width(), w);
  ASSERT_EQ(scaler.Height(), h);
  const int pitch = w + 3;  // rows need not be packed
  std::vector<uint32_t> out(size_t(pitch * h), 0x12345678u);
  scaler.Scale(picture.data(), out.data(), pitch);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool inside = false;
      const std::array<double, 4> want = Reference(picture, w, h, x, y, &inside);
      const uint32_t got = out[size_t(y * pitch + x)];
      for (int c = 0; c < 4; ++c)
        ASSERT_NEAR(got >> (8 * c) & 255, want[size_t(c)], inside ? 0 : 3) << x << ", " << y;
    }
    for (int x = w; x < pitch; ++x) ASSERT_EQ(out[size_t(y * pitch + x)], 0x12345678u);
  }
}

// Whole multiples, the 4:3 picture in the default window and full screen,
// odd window sizes and the smallest window.
INSTANTIATE_TEST_SUITE_P(Windows, PictureScaleSizes,
                         ::testing::Values(Size{640, 400}, Size{1280, 800}, Size{1920, 1200},
                                           Size{1067, 800}, Size{1728, 1080}, Size{1440, 1080},
                                           Size{1001, 613}, Size{320, 200}, Size{641, 401}));

TEST(PictureScale, WholeMultiplesRepeatEachPixel) {
  const std::vector<uint32_t> picture = RandomPicture(3);
  PictureScaler scaler;
  for (int k : {1, 2, 3}) {
    scaler.SetSize(kW * k, kH * k);
    std::vector<uint32_t> out(size_t(kW * k * kH * k));
    scaler.Scale(picture.data(), out.data(), kW * k);
    for (int y = 0; y < kH * k; ++y)
      for (int x = 0; x < kW * k; ++x)
        ASSERT_EQ(out[size_t(y * kW * k + x)], picture[size_t(y / k * kW + x / k)]) << k;
  }
}

// Changed bands of rows (one row, a block, the first and last rows, none):
// the output rows they reach, scaled again over the last output, give what
// scaling everything gives.
TEST(PictureScale, RescalingChangedRowsMatchesScalingEverything) {
  struct Change {
    int top, bottom;  // source rows changed; top > bottom: none
  };
  std::vector<uint32_t> picture = RandomPicture(5);
  std::mt19937 rng(5);
  for (const Size size : {Size{1728, 1080}, Size{1067, 800}, Size{1280, 800}, Size{320, 200}}) {
    PictureScaler scaler, full;
    scaler.SetSize(size.w, size.h);
    full.SetSize(size.w, size.h);
    std::vector<uint32_t> out(size_t(size.w * size.h)), want(out.size());
    auto scale_changed = [&] {
      const PictureScaler::Rows rows = scaler.ChangedRows(picture.data());
      scaler.ScaleRows(picture.data(), rows, out.data() + rows.first * size.w, size.w);
      return rows;
    };
    const PictureScaler::Rows all = scale_changed();
    EXPECT_EQ(all.first, 0);
    EXPECT_EQ(all.end, size.h);
    for (const Change c : {Change{0, 0}, Change{399, 399}, Change{150, 151}, Change{17, 260},
                           Change{1, 0}, Change{0, 399}, Change{200, 200}}) {
      for (int y = c.top; y <= c.bottom; ++y) picture[size_t(y * kW + int(rng() % kW))] ^= 0x10101u;
      const PictureScaler::Rows rows = scale_changed();
      full.Scale(picture.data(), want.data(), size.w);
      ASSERT_EQ(out, want) << size.w << " x " << size.h << ", rows " << c.top << "-" << c.bottom;
      if (c.top > c.bottom) {
        EXPECT_EQ(rows.first, rows.end);
      } else {
        EXPECT_EQ(rows.first == 0, c.top == 0);
        EXPECT_EQ(rows.end == size.h, c.bottom == 399);
      }
      if (c.top == c.bottom) {
        EXPECT_LE(rows.end - rows.first, size.h / kH + 3);  // only the rows near it
      }
    }
  }
}

}  // namespace
}  // namespace veld
