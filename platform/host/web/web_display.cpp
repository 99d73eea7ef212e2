#include "platform/host/web/web_display.h"

#include <algorithm>
#include <type_traits>

#include "platform/host/common/picture_box.h"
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

PictureBox Union(const PictureBox& a, const PictureBox& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width),
            y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// A text row's cells, side by side (Cell(row, 1) is the first): looked at
// as one run, not 80 calls.
const TextCell* RowCells(const Screen& screen, int row) { return &screen.Cell(row, 1); }

// Cells are equal when their bytes are, so a row of them is compared as
// 320 bytes rather than field by field.
static_assert(std::has_unique_object_representations_v<TextCell>);
const uint8_t* Bytes(const TextCell* cells) { return reinterpret_cast<const uint8_t*>(cells); }

}  // namespace

// Once stale, the screen is not looked at again until it is shown; a
// screen whose count of changes has not moved since the last look is not
// looked at either (the programs draw nothing while they wait).
bool WebDisplay::Stale(const Screen& screen) {
  if (!stale_ && !Unchanged(screen)) stale_ = Differs(screen);
  Saw(screen);
  return stale_;
}

bool WebDisplay::Unchanged(const Screen& screen) const {
  return screen.Id() == seen_screen_ && screen.Changes() == seen_changes_;
}

void WebDisplay::Saw(const Screen& screen) {
  seen_screen_ = screen.Id();
  seen_changes_ = screen.Changes();
}

void WebDisplay::SetIndexed(bool indexed) {
  indexed_ = indexed;
  whole_ = true;
  stale_ = true;
}

// A new palette or text row that changes nothing on the canvas costs the
// page nothing. Finding what changed is the look at the screen: a
// refresh does not ask Stale first, which would compare up to the first
// change only to start again.
void WebDisplay::Show(const Screen& screen) {
  if (!stale_ && Unchanged(screen)) return;
  Saw(screen);
  stale_ = false;
  const Change change = ChangedPart(screen);
  if (change.rows.first > change.rows.last) return;
  if (indexed_) {
    ShowIndices(screen, change.rows);
  } else {
    ShowWords(screen, change);
  }
  TakeRows(screen, change);
  whole_ = false;
}

bool WebDisplay::Recoloured(const Screen& screen) const {
  bool recoloured = whole_;
  for (int i = 0; i < 16; ++i) recoloured = recoloured || palette_[i] != screen.PaletteGrb(i);
  return recoloured;
}

bool WebDisplay::Differs(const Screen& screen) const {
  if (Recoloured(screen)) return true;
  const uint8_t* page = screen.PageData(screen.VisiblePage());
  for (int row = 1; row <= Screen::kRows; ++row) {
    const size_t at = size_t(row - 1) * kBandPixels;
    if (BytesDiffer(page + at, page_.data() + at, kBandPixels) || CellsDiffer(screen, row))
      return true;
  }
  return false;
}

bool WebDisplay::CellsDiffer(const Screen& screen, int row) const {
  return BytesDiffer(Bytes(RowCells(screen, row)),
                     Bytes(cells_.data() + ptrdiff_t(row - 1) * Screen::kColumns),
                     Screen::kColumns * sizeof(TextCell));
}

// The pixels of a band whose cells changed: from the first changed cell to
// one past the last, as a full-width glyph also covers the cell after its
// own.
PictureBox WebDisplay::ChangedCells(const Screen& screen, int row) const {
  const TextCell* cells = RowCells(screen, row);
  const TextCell* shown = cells_.data() + ptrdiff_t(row - 1) * Screen::kColumns;
  int first = Screen::kColumns, last = -1;
  for (int c = 0; c < Screen::kColumns; ++c) {
    if (cells[c] == shown[c]) continue;
    first = std::min(first, c);
    last = c;
  }
  if (last < 0) return {};
  const int end = std::min(Screen::kColumns, last + 2);
  return {first * 8, (row - 1) * 16, (end - first) * 8, 16};
}

// The bands to compose again and the pixels in them that may show anything
// new: where the page's pixels or the text's cells changed (all of the
// picture when the colours did). The changed pixels are taken into page_
// as they are found, while they are in the cache.
WebDisplay::Change WebDisplay::ChangedPart(const Screen& screen) {
  if (Recoloured(screen))
    return {{1, Screen::kRows}, {0, 0, Screen::kWidth, Screen::kHeight}, true, {}};
  const uint8_t* page = screen.PageData(screen.VisiblePage());
  Change change{{Screen::kRows + 1, 0}, {}, false, {}};
  for (int row = 1; row <= Screen::kRows; ++row) {
    const size_t at = size_t(row - 1) * kBandPixels;
    PictureBox pixels = TakeChangedByteBox(page_.data() + at, page + at, Screen::kWidth, 16);
    pixels.y += (row - 1) * 16;
    const PictureBox changed =
        Union(pixels, CellsDiffer(screen, row) ? ChangedCells(screen, row) : PictureBox{});
    if (changed.Empty()) continue;
    change.rows.first = std::min(change.rows.first, row);
    change.rows.last = row;
    change.box = Union(change.box, changed);
    change.spans[size_t(row - 1)] = {changed.x, changed.x + changed.width};
  }
  return change;
}

// ChangedPart took the pixels already unless the colours changed, when it
// did not compare them.
void WebDisplay::TakeRows(const Screen& screen, const Change& change) {
  for (int i = 0; i < 16; ++i) palette_[i] = screen.PaletteGrb(i);
  const Rows rows = change.rows;
  if (change.recoloured) {
    const uint8_t* page = screen.PageData(screen.VisiblePage());
    const size_t from = size_t(rows.first - 1) * kBandPixels, to = size_t(rows.last) * kBandPixels;
    std::copy(page + from, page + to, page_.begin() + ptrdiff_t(from));
  }
  for (int row = rows.first; row <= rows.last; ++row)
    std::copy_n(RowCells(screen, row), Screen::kColumns,
                cells_.begin() + ptrdiff_t(row - 1) * Screen::kColumns);
}

// Unless the colours changed, only each band's changed span is composed,
// where the page reads the picture: the rest of the box the page redraws
// shows what it did. New colours may change nothing that shows, so the
// whole picture is composed aside and only what differs handed over.
void WebDisplay::ShowWords(const Screen& screen, const Change& change) {
  if (!change.recoloured) {
    ComposeCanvasSpans(screen, change.rows.first, change.rows.last,
                       change.spans.data() + change.rows.first - 1, shown_.data());
    const PictureBox& box = change.box;
    veld_web_present(shown_.data(), box.x, box.y, box.width, box.height);
    return;
  }
  ComposeCanvasRows(screen, 1, Screen::kRows, next_.data());
  PictureBox box{0, 0, Screen::kWidth, Screen::kHeight};
  if (!whole_) box = ChangedBox(shown_.data(), next_.data(), Screen::kWidth, Screen::kHeight);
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
