#include "data/trig_tables.h"

#include <cmath>

namespace veld {

void BuildTrigTables(TrigTables& t) {
  constexpr float kDegree = 0.0174532f;
  for (int i = 0; i < 360; ++i) {
    float a = static_cast<float>(i) * kDegree;
    t.SinTable[i] = std::sin(a);
    t.CosTable[i] = std::cos(a);
  }
  // The short constant leaves tiny non-zero values where the axes are.
  t.SinTable[0] = 0;
  t.SinTable[180] = 0;
  t.CosTable[90] = 0;
  t.CosTable[270] = 0;
}

}  // namespace veld
