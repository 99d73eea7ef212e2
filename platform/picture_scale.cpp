#include "platform/picture_scale.h"

#include <algorithm>
#include <cstring>

#include "platform/screen.h"

namespace veld {
namespace {

// Each byte of a and b mixed as (a * (256 - w) + b * w) / 256, two bytes per
// multiply; weight 0 gives a exactly.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t rb = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w)) & 0xFF00FF00u;
  return rb | ag;
}

}  // namespace

// An output pixel's square reaches half an output pixel (at most half a
// source pixel) either side of its centre, so it meets at most one edge
// between source pixels; the share past that edge weighs the pixel after
// it. In units of 1 / (2 * size) source pixels every position is whole.
std::vector<PictureScaler::Tap> PictureScaler::AxisTaps(int source, int size) {
  std::vector<Tap> taps(static_cast<size_t>(size));
  const int64_t unit = 2 * int64_t{size}, reach = std::min(source, size);
  for (int j = 0; j < size; ++j) {
    const int64_t end = (2 * int64_t{j} + 1) * source + reach;  // the square's far side
    const int edge = static_cast<int>(end / unit);
    const int64_t past = end - edge * unit;  // how far the square reaches past `edge`
    const int weight = static_cast<int>((past * 256 + reach) / (2 * reach));
    Tap& t = taps[static_cast<size_t>(j)];
    if (weight >= 256)
      t = {edge, 0};
    else
      t = {std::max(edge - 1, 0), weight};
  }
  return taps;
}

void PictureScaler::SetSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == Width() && height == Height()) return;
  columns_ = AxisTaps(Screen::kWidth, width);
  rows_ = AxisTaps(Screen::kHeight, height);
  runs_.clear();
  for (const Tap& t : columns_) {
    if (t.weight == 0 && !runs_.empty() && runs_.back().weight == 0 && runs_.back().from == t.from)
      ++runs_.back().count;
    else
      runs_.push_back({t.from, 1, t.weight});
  }
  for (auto& row : scaled_) row.assign(static_cast<size_t>(width), 0);
  last_.clear();
}

void PictureScaler::ScaleRow(const uint32_t* source_row, uint32_t* out) const {
  for (const Run& r : runs_) {
    if (r.weight == 0) {
      std::fill(out, out + r.count, source_row[r.from]);
    } else {
      *out = Blend(source_row[r.from], source_row[r.from + 1], uint32_t(r.weight));
    }
    out += r.count;
  }
}

// Output rows go down the picture, so two scaled source rows are enough.
const uint32_t* PictureScaler::ScaledRow(const uint32_t* picture, int y) {
  for (int k = 0; k < 2; ++k)
    if (scaled_y_[k] == y) return scaled_[k].data();
  const int k = scaled_y_[0] < scaled_y_[1] ? 0 : 1;  // the row further up
  ScaleRow(picture + y * Screen::kWidth, scaled_[k].data());
  scaled_y_[k] = y;
  return scaled_[k].data();
}

void PictureScaler::Scale(const uint32_t* picture, uint32_t* out, int pitch) {
  ScaleRows(picture, {0, Height()}, out, pitch);
}

PictureScaler::Rows PictureScaler::ChangedRows(const uint32_t* picture) {
  constexpr size_t kRowBytes = Screen::kWidth * sizeof *picture;
  int top = 0, bottom = Screen::kHeight - 1;
  if (!last_.empty()) {
    auto same = [&](int y) {
      return std::memcmp(picture + y * Screen::kWidth, last_.data() + y * Screen::kWidth,
                         kRowBytes) == 0;
    };
    while (top <= bottom && same(top)) ++top;
    if (top > bottom) return {};
    while (same(bottom)) --bottom;
  }
  last_.assign(picture, picture + Screen::kPageSize);
  // An output row depends on source row `from`, and `from` + 1 when blended.
  auto lowest_source = [&](int j) {
    const Tap& t = rows_[size_t(j)];
    return t.from + (t.weight ? 1 : 0);
  };
  Rows rows{0, Height()};
  while (rows.first < rows.end && lowest_source(rows.first) < top) ++rows.first;
  while (rows.end > rows.first && rows_[size_t(rows.end - 1)].from > bottom) --rows.end;
  return rows;
}

void PictureScaler::ScaleRows(const uint32_t* picture, Rows rows, uint32_t* out, int pitch) {
  scaled_y_[0] = scaled_y_[1] = -1;
  const size_t width = columns_.size();
  for (int j = rows.first; j < rows.end; ++j) {
    const Tap& t = rows_[size_t(j)];
    const uint32_t* upper = ScaledRow(picture, t.from);
    if (t.weight == 0) {
      std::memcpy(out, upper, width * sizeof *out);
    } else {
      const uint32_t* lower = ScaledRow(picture, t.from + 1);
      const uint32_t w = uint32_t(t.weight);
      for (size_t x = 0; x < width; ++x) out[x] = Blend(upper[x], lower[x], w);
    }
    out += pitch;
  }
}

}  // namespace veld
