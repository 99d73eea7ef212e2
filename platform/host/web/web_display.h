// The picture the page shows, handed to the page only when the screen shows
// something new, with the part that changed, so the page redraws (and the
// browser composites) only that. Only the bands of text rows whose pixels,
// cells or colours changed are composed again. The page takes the picture
// in one of two forms: words in the canvas's byte order for a 2D canvas, or
// colour indices and their colours for a page that looks them up on the
// graphics card.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/compose.h"
#include "platform/host/common/picture_box.h"
#include "platform/screen.h"

namespace veld {

class WebDisplay {
 public:
  WebDisplay() : shown_(Screen::kPageSize), next_(Screen::kPageSize), page_(Screen::kPageSize) {}
  // Whether the screen shows something the page has not been given yet.
  // Free while the screen's count of changes stays.
  bool Stale(const Screen& screen);
  // Composes the screen and hands the changed part to the page when it is
  // stale.
  void Show(const Screen& screen);
  // The page's form (indices or not); the next Show hands over all of it.
  void SetIndexed(bool indexed);

 private:
  struct Rows {
    int first, last;  // text rows, 1 to 25; none when first > last
  };
  struct Change {
    Rows rows;        // the bands to compose again
    PictureBox box;   // the pixels in them that may show something new
    bool recoloured;  // the colours changed: all of the picture
    // The columns of each band in which its pixels may show something new
    // (not filled in when recoloured).
    std::array<BandSpan, Screen::kRows> spans;
  };
  bool Unchanged(const Screen& screen) const;
  void Saw(const Screen& screen);
  bool Recoloured(const Screen& screen) const;
  bool Differs(const Screen& screen) const;
  bool CellsDiffer(const Screen& screen, int row) const;
  PictureBox ChangedCells(const Screen& screen, int row) const;
  Change ChangedPart(const Screen& screen);
  void TakeRows(const Screen& screen, const Change& change);
  void ShowWords(const Screen& screen, const Change& change);
  void ShowIndices(const Screen& screen, Rows rows);

  bool stale_ = true;
  // The screen (Id and Changes) as last compared with what the page has.
  uint64_t seen_screen_ = 0, seen_changes_ = 0;
  bool whole_ = true;  // the page has nothing of this form yet
  bool indexed_ = false;
  // What the page has: canvas words, or indices four to a word. The page
  // reads these; only changed parts are copied into them.
  std::vector<uint32_t> shown_;
  std::vector<uint32_t> next_;  // the picture being composed
  std::array<uint32_t, kIndexColours> colours_{};
  // What shown_ was composed from (all of it stale while whole_).
  std::vector<uint8_t> page_;
  std::array<TextCell, Screen::kRows * Screen::kColumns> cells_{};
  std::array<int, 16> palette_{};
};

}  // namespace veld
