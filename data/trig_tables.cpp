#include "data/trig_tables.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace veld {

void BuildTrigTables(TrigTables& t) {
  constexpr float kDegree = 0.0174532f;
  for (int i = 0; i < 360; ++i) {
    const float a = static_cast<float>(i) * kDegree;
    // Taken in double and rounded once, every entry is the nearest single
    // value whatever the C library's sinf and cosf would give.
    t.SinTable[i] = static_cast<float>(std::sin(static_cast<double>(a)));
    t.CosTable[i] = static_cast<float>(std::cos(static_cast<double>(a)));
  }
  // The short constant leaves tiny non-zero values where the axes are.
  t.SinTable[0] = 0;
  t.SinTable[180] = 0;
  t.CosTable[90] = 0;
  t.CosTable[270] = 0;
}

// FNV-1a over the bits of SinTable then CosTable, four bytes an entry, low first.
uint64_t TrigTablesDigest(const TrigTables& t) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  auto add = [&hash](float v) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    for (int b = 0; b < 32; b += 8) hash = (hash ^ ((bits >> b) & 0xFF)) * 0x100000001b3ULL;
  };
  for (float v : t.SinTable) add(v);
  for (float v : t.CosTable) add(v);
  return hash;
}

}  // namespace veld
