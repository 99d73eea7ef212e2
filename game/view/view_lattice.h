// The view's lattice, the corners of the 9 x 9 cells centred on the viewer's,
// and the rings of candidate walls on it, from the viewer's own cell
// outwards. The sizes of the tables the view fills follow from these.
#pragma once

#include <cstdint>
#include <span>

namespace veld {

inline constexpr int kLatticeReach = 4;                     // cells on each side of the viewer's
inline constexpr int kLatticeSide = 2 * kLatticeReach + 2;  // corners along a side
inline constexpr int kLatticeSize = kLatticeSide * kLatticeSide;  // 100
inline constexpr int kLatticeTurn = 15;                           // degrees between its headings
inline constexpr int kLatticeHeadings = 360 / kLatticeTurn;       // 24

namespace ring_codes {

// Segments as pairs of lattice point codes 10 * i + j (i selects y, j x), in
// drawing order. Ring d is the boundary of the diamond of cells within d - 1
// steps of the viewer's cell; rings 6 and 7 lose the edges off the lattice.
inline constexpr int16_t kRing1[] = {44, 54, 54, 55, 55, 45, 45, 44};
inline constexpr int16_t kRing2[] = {44, 43, 43, 53, 53, 54, 54, 64, 64, 65, 65, 55,
                                     55, 56, 56, 46, 46, 45, 45, 35, 35, 34, 34, 44};
inline constexpr int16_t kRing3[] = {33, 43, 43, 42, 42, 52, 52, 53, 53, 63, 63, 64, 64, 74,
                                     74, 75, 75, 65, 65, 66, 66, 56, 56, 57, 57, 47, 47, 46,
                                     46, 36, 36, 35, 35, 25, 25, 24, 24, 34, 34, 33};
inline constexpr int16_t kRing4[] = {33, 32, 32, 42, 42, 41, 41, 51, 51, 52, 52, 62, 62, 63,
                                     63, 73, 73, 74, 74, 84, 84, 85, 85, 75, 75, 76, 76, 66,
                                     66, 67, 67, 57, 57, 58, 58, 48, 48, 47, 47, 37, 37, 36,
                                     36, 26, 26, 25, 25, 15, 15, 14, 14, 24, 24, 23, 23, 33};
inline constexpr int16_t kRing5[] = {
    22, 32, 32, 31, 31, 41, 41, 40, 40, 50, 50, 51, 51, 61, 61, 62, 62, 72, 72, 73, 73, 83, 83, 84,
    84, 94, 94, 95, 95, 85, 85, 86, 86, 76, 76, 77, 77, 67, 67, 68, 68, 58, 58, 59, 59, 49, 49, 48,
    48, 38, 38, 37, 37, 27, 27, 26, 26, 16, 16, 15, 15, 5,  5,  4,  4,  14, 14, 13, 13, 23, 23, 22};
inline constexpr int16_t kRing6[] = {
    22, 21, 21, 31, 31, 30, 30, 40, 50, 60, 60, 61, 61, 71, 71, 72, 72, 82, 82, 83, 83, 93,
    93, 94, 95, 96, 96, 86, 86, 87, 87, 77, 77, 78, 78, 68, 68, 69, 69, 59, 49, 39, 39, 38,
    38, 28, 28, 27, 27, 17, 17, 16, 16, 6,  6,  5,  4,  3,  3,  13, 13, 12, 12, 22};
inline constexpr int16_t kRing7[] = {
    11, 21, 21, 20, 20, 30, 60, 70, 70, 71, 71, 81, 81, 82, 82, 92, 92, 93, 96, 97, 97, 87, 87, 88,
    88, 78, 78, 79, 79, 69, 39, 29, 29, 28, 28, 18, 18, 17, 17, 7,  7,  6,  3,  2,  2,  12, 12, 11};

}  // namespace ring_codes

// By ring, 1..7.
inline constexpr std::span<const int16_t> kRingCodes[] = {
    {},
    ring_codes::kRing1,
    ring_codes::kRing2,
    ring_codes::kRing3,
    ring_codes::kRing4,
    ring_codes::kRing5,
    ring_codes::kRing6,
    ring_codes::kRing7,
};
inline constexpr int kWallRings = static_cast<int>(std::size(kRingCodes)) - 1;

constexpr int RingSegments(int ring) { return static_cast<int>(kRingCodes[ring].size()) / 2; }

constexpr int MostRingSegments() {
  int most = 0;
  for (int d = 1; d <= kWallRings; ++d) most = RingSegments(d) > most ? RingSegments(d) : most;
  return most;
}

constexpr int AllRingSegments() {
  int all = 0;
  for (int d = 1; d <= kWallRings; ++d) all += RingSegments(d);
  return all;
}

// Every ring is whole pairs of corners of the lattice.
constexpr bool RingsArePairsOfCorners() {
  for (int d = 1; d <= kWallRings; ++d) {
    if (kRingCodes[d].size() % 2 != 0) return false;
    for (int16_t code : kRingCodes[d])
      if (code < 0 || code >= kLatticeSize) return false;
  }
  return true;
}
static_assert(RingsArePairsOfCorners());

inline constexpr int kMaxRingSegments = MostRingSegments();  // 36, ring 5
inline constexpr int kRingWalls = AllRingSegments();         // 156, every candidate wall

}  // namespace veld
