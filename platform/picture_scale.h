// The composed 640 x 400 picture scaled to a window's picture size on the
// CPU, for windows whose renderer draws in software and should only copy.
// Scaled by area: each window pixel is the average of the picture's pixels
// its square covers, so a whole multiple repeats pixels and at any other
// size only the window pixels that straddle an edge between two picture
// pixels blend them (a window smaller than the picture blends the two
// nearest).
#pragma once

#include <cstdint>
#include <vector>

namespace veld {

class PictureScaler {
 public:
  // The output size, at least 1 x 1.
  void SetSize(int width, int height);
  int Width() const { return static_cast<int>(columns_.size()); }
  int Height() const { return static_cast<int>(rows_.size()); }

  // `picture` is 640 x 400 0xAARRGGBB words; `out` has Height() rows of
  // Width() words, `pitch` words apart.
  void Scale(const uint32_t* picture, uint32_t* out, int pitch);

  // Output rows first .. end - 1.
  struct Rows {
    int first = 0, end = 0;
  };
  // The output rows that depend on the rows of `picture` that differ from
  // the picture of the last call (all of them after SetSize).
  Rows ChangedRows(const uint32_t* picture);
  // Output rows `rows` only, the first of them at `out`.
  void ScaleRows(const uint32_t* picture, Rows rows, uint32_t* out, int pitch);

  // Where an output pixel samples along one axis: source pixel `from`,
  // blended with `from` + 1 by weight / 256 (weight 0: `from` alone).
  struct Tap {
    int from = 0;
    int weight = 0;
  };
  // The taps of an axis of `source` pixels shown as `size`.
  static std::vector<Tap> AxisTaps(int source, int size);

 private:
  // A run of output columns: `count` copies of source pixel `from` (weight
  // 0), or one blend of `from` and `from` + 1.
  struct Run {
    int from, count, weight;
  };
  void ScaleRow(const uint32_t* source_row, uint32_t* out) const;
  const uint32_t* ScaledRow(const uint32_t* picture, int y);

  std::vector<Tap> columns_, rows_;
  std::vector<Run> runs_;
  std::vector<uint32_t> scaled_[2];  // two source rows scaled across
  int scaled_y_[2] = {-1, -1};
  std::vector<uint32_t> last_;  // the picture last scaled; empty after SetSize
};

}  // namespace veld
