// The picture scaled on the CPU for software-rendered windows: whole
// multiples repeat pixels, other sizes match the next whole multiple up
// sampled linearly at each output pixel's centre.
#include <gtest/gtest.h>

#include <algorithm>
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

// Straight from the description: the picture copied `factor` times with
// nearest pixels, then sampled linearly between the two nearest copied
// pixels of each axis at the output pixel's centre (weights in 256ths).
uint32_t Reference(const std::vector<uint32_t>& picture, int w, int h, int x, int y) {
  const int factor = int(std::ceil(std::max(double(w) / kW, double(h) / kH)));
  auto axis = [&](int j, int size, int source, int* a, int* b, int* weight) {
    const int big = source * factor;
    const double u = std::clamp((j + 0.5) * big / size - 0.5, 0.0, double(big - 1));
    const int i0 = int(u), i1 = std::min(i0 + 1, big - 1);
    *a = i0 / factor;
    *b = i1 / factor;
    *weight = *a == *b ? 0 : int(std::lround((u - i0) * 256));
  };
  int x0, x1, wx, y0, y1, wy;
  axis(x, w, kW, &x0, &x1, &wx);
  axis(y, h, kH, &y0, &y1, &wy);
  auto mix = [](uint32_t p, uint32_t q, int weight) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t c =
          ((p >> shift & 255) * uint32_t(256 - weight) + (q >> shift & 255) * uint32_t(weight)) >>
          8;
      out |= c << shift;
    }
    return out;
  };
  auto at = [&](int px, int py) { return picture[size_t(py * kW + px)]; };
  return mix(mix(at(x0, y0), at(x1, y0), wx), mix(at(x0, y1), at(x1, y1), wx), wy);
}

struct Size {
  int w, h;
};

class PictureScaleSizes : public ::testing::TestWithParam<Size> {};

TEST_P(PictureScaleSizes, MatchesTheSmoothedWholeMultiple) {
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
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(out[size_t(y * pitch + x)], Reference(picture, w, h, x, y)) << x << ", " << y;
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
