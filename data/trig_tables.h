// SinTable and CosTable: sine and cosine of every whole degree, shared by the
// title and the game, built with the machine's approximate degree constant.
#pragma once

#include <array>

namespace veld {

struct TrigTables {
  std::array<float, 360> SinTable{};
  std::array<float, 360> CosTable{};
};

// Entry i is sin/cos(i * 0.0174532) in single precision; SinTable(0),
// SinTable(180), CosTable(90) and CosTable(270) are then set to exactly 0.
void BuildTrigTables(TrigTables& tables);

}  // namespace veld
