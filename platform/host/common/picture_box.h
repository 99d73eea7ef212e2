// The part of a composed picture that changed from one picture to the next,
// so that a host hands on only that rectangle (a page's canvas then redraws
// and composites only it).
#pragma once

#include <cstddef>
#include <cstdint>

namespace veld {

struct PictureBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width == 0; }
};

// The smallest rectangle holding every word of `after` that differs from
// `before`; both are width x height words, row by row. Empty when none does.
PictureBox ChangedBox(const uint32_t* before, const uint32_t* after, int width, int height);

// The same for bytes: the smallest rectangle holding every byte of `after`
// that differs from `before` (a page of pixels against the page shown).
PictureBox ChangedByteBox(const uint8_t* before, const uint8_t* after, int width, int height);

// The same, and `before` brought up to date: the changed bytes of each row
// are copied from `after` as they are found, so the rows are read once for
// both (a display's copy of the page it showed).
PictureBox TakeChangedByteBox(uint8_t* before, const uint8_t* after, int width, int height);

// Whether n bytes differ anywhere (compared 64 at a time, up to the first
// difference).
bool BytesDiffer(const uint8_t* a, const uint8_t* b, size_t n);

}  // namespace veld
