#include "platform/host/web/web_display.h"

#include <algorithm>

#include "platform/host/picture_box.h"
#include "platform/host/web/web_page.h"

namespace veld {
namespace {

constexpr int kBandPixels = 16 * Screen::kWidth;  // a text row's pixels
constexpr int kIndexWords = Screen::kWidth / 4;   // a row of indices in words

// Copies the rows of the box from one picture to the other.
void CopyBox(const std::vector<uint32_t>& from, std::vector<uint32_t>& to, const PictureBox& box,
             int width) {
  for (int y = box.y; y < box.y + box.height; ++y) {
    const ptrdiff_t at = ptrdiff_t(y) * width + box.x;
    std::copy_n(from.begin() + at, box.width, to.begin() + at);
  }
}

// The changed box within the bands of `first` to `last` (text rows).
PictureBox ChangedBoxInRows(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                            int width, int first, int last) {
  const size_t at = size_t(first - 1) * 16 * size_t(width);
  PictureBox box =
      ChangedBox(before.data() + at, after.data() + at, width, (last - first + 1) * 16);
  box.y += (first - 1) * 16;
  return box;
}

// A text row's cells, side by side (Cell(row, 1) is the first): looked at
// as one run, not 80 calls.
const TextCell* RowCells(const Screen& screen, int row) { return &screen.Cell(row, 1); }

}  // namespace

// Once stale, the screen is not looked at again until it is shown: the
// module asks at every wait, and a look compares the whole page.
bool WebDisplay::Stale(const Screen& screen) {
  if (!stale_) stale_ = ChangedRows(screen, true).first <= Screen::kRows;
  return stale_;
}

void WebDisplay::SetIndexed(bool indexed) {
  indexed_ = indexed;
  whole_ = true;
  stale_ = true;
}

// A new palette or text row that changes nothing on the canvas costs the
// page nothing.
void WebDisplay::Show(const Screen& screen) {
  if (!Stale(screen)) return;
  stale_ = false;
  const Rows rows = ChangedRows(screen, false);
  if (rows.first > rows.last) return;
  if (indexed_) {
    ShowIndices(screen, rows);
  } else {
    ShowWords(screen, rows);
  }
  TakeRows(screen, rows);
  whole_ = false;
}

// The first and last text rows whose band shows other pixels, cells or
// colours than shown_ was composed from; with `any`, the first such row
// alone.
WebDisplay::Rows WebDisplay::ChangedRows(const Screen& screen, bool any) const {
  bool recoloured = whole_;
  for (int i = 0; i < 16; ++i) recoloured = recoloured || palette_[i] != screen.PaletteGrb(i);
  if (recoloured) return {1, Screen::kRows};
  const uint8_t* page = screen.PageData(screen.VisiblePage());
  Rows rows{Screen::kRows + 1, 0};
  for (int row = 1; row <= Screen::kRows; ++row) {
    const size_t at = size_t(row - 1) * kBandPixels;
    const TextCell* cells = RowCells(screen, row);
    bool changed = BytesDiffer(page + at, page_.data() + at, kBandPixels) ||
                   !std::equal(cells, cells + Screen::kColumns,
                               cells_.begin() + ptrdiff_t(row - 1) * Screen::kColumns);
    if (!changed) continue;
    rows.first = std::min(rows.first, row);
    rows.last = row;
    if (any) break;
  }
  return rows;
}

void WebDisplay::TakeRows(const Screen& screen, Rows rows) {
  for (int i = 0; i < 16; ++i) palette_[i] = screen.PaletteGrb(i);
  const uint8_t* page = screen.PageData(screen.VisiblePage());
  const size_t from = size_t(rows.first - 1) * kBandPixels, to = size_t(rows.last) * kBandPixels;
  std::copy(page + from, page + to, page_.begin() + ptrdiff_t(from));
  for (int row = rows.first; row <= rows.last; ++row)
    std::copy_n(RowCells(screen, row), Screen::kColumns,
                cells_.begin() + ptrdiff_t(row - 1) * Screen::kColumns);
}

void WebDisplay::ShowWords(const Screen& screen, Rows rows) {
  ComposeCanvasRows(screen, rows.first, rows.last, next_.data());
  PictureBox box{0, 0, Screen::kWidth, Screen::kHeight};
  if (!whole_) box = ChangedBoxInRows(shown_, next_, Screen::kWidth, rows.first, rows.last);
  if (box.Empty()) return;
  CopyBox(next_, shown_, box, Screen::kWidth);
  veld_web_present(shown_.data(), box.x, box.y, box.width, box.height);
}

// The indices change in whole rows for the page (a graphics card takes a
// band of rows at once); the colours are handed over whenever they change.
void WebDisplay::ShowIndices(const Screen& screen, Rows rows) {
  ComposeIndexRows(screen, rows.first, rows.last, reinterpret_cast<uint8_t*>(next_.data()));
  PictureBox box{0, 0, kIndexWords, Screen::kHeight};
  if (!whole_) box = ChangedBoxInRows(shown_, next_, kIndexWords, rows.first, rows.last);
  std::array<uint32_t, kIndexColours> colours;
  IndexCanvasWords(screen, colours.data());
  const bool recoloured = whole_ || colours != colours_;
  if (box.Empty() && !recoloured) return;
  colours_ = colours;
  box.x = 0;
  box.width = kIndexWords;
  CopyBox(next_, shown_, box, kIndexWords);
  veld_web_present_indices(reinterpret_cast<const uint8_t*>(shown_.data()), colours_.data(), box.y,
                           box.Empty() ? 0 : box.height);
}

}  // namespace veld
