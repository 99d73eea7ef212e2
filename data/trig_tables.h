// SinTable and CosTable: sine and cosine of every whole degree, shared by the
// title and the game, built with the machine's approximate degree constant.
#pragma once

#include <array>
#include <cstdint>

namespace veld {

struct TrigTables {
  std::array<float, 360> SinTable{};
  std::array<float, 360> CosTable{};
};

// Entry i is the single value nearest to sin/cos of the single angle
// i * 0.0174532, the same bits in every build; SinTable(0), SinTable(180),
// CosTable(90) and CosTable(270) are then set to exactly 0.
void BuildTrigTables(TrigTables& tables);

// A digest of the tables' bits, to compare builds.
uint64_t TrigTablesDigest(const TrigTables& tables);

}  // namespace veld
