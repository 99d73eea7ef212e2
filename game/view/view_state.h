// The view's per-frame tables: the wall vertices in the viewer's frame, the
// list of objects to draw, and the list of screen column spans still open.
#pragma once

#include <array>
#include <cstdint>

#include "game/core/slot_array.h"
#include "game/view/view_lattice.h"

namespace veld {

inline constexpr int kViewVertices = kLatticeSize;  // indexed like the lattice
inline constexpr int kDrawListSize = 28;
// Every wall drawn splits at most one span (only one span can hold both of
// its ends strictly inside), so one span more than the candidate walls of
// all the rings (156) can never run out.
inline constexpr int kSpanSlots = kRingWalls + 1;

struct ViewVertexTable {
  std::array<int16_t, kViewVertices> X{};  // viewer frame: to the right
  std::array<int16_t, kViewVertices> Y{};  // viewer frame: ahead
  std::array<int16_t, kViewVertices> Top{};
  std::array<int16_t, kViewVertices> Bottom{};
};

// DrawListTable.Kind: what an entry shows, for the radar's marks.
enum DrawKind : int16_t {
  kPlayerShotEntry = 1,
  kEnemyShotEntry = 2,
  kEnemyEntry = 3,
  kItemEntry = 4,
};

// ViewX, ViewY and DepthKey are written by the view for every entry.
struct DrawListTable {
  int16_t Count = 0;
  SlotArray<kDrawListSize> X{};
  SlotArray<kDrawListSize> Y{};
  SlotArray<kDrawListSize> Lift{};
  SlotArray<kDrawListSize> Height{};
  SlotArray<kDrawListSize> Sprite{};
  SlotArray<kDrawListSize> Kind{};  // DrawKind
  SlotArray<kDrawListSize> ViewX{};
  SlotArray<kDrawListSize> ViewY{};
  SlotArray<kDrawListSize> DepthKey{};

  // Raises the count and returns the new entry's index. A full list drops
  // the entry: the count stays and the index is 0, the unused element, so
  // the caller's writes land nowhere that is drawn.
  int Append() {
    if (Count >= kDrawListSize) return 0;
    return ++Count;
  }
};

// Left and Right are logical x; Closed 1 once a wall covers the whole span.
struct SpanTable {
  int16_t Count = 0;
  SlotArray<kSpanSlots> Left{};
  SlotArray<kSpanSlots> Right{};
  SlotArray<kSpanSlots> Closed{};
};

}  // namespace veld
