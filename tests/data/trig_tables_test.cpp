#include "data/trig_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace veld {
namespace {

// The same digest is checked in the browser build, so a C library whose
// sinf or cosf rounds differently cannot give another game there.
TEST(TrigTables, HoldTheCheckedInBitsInEveryBuild) {
  std::ifstream in(VELD_SOURCE_DIR "/tests/data/trig_tables.digest");
  std::string want;
  ASSERT_TRUE(in >> want);
  TrigTables t;
  BuildTrigTables(t);
  char got[17];
  std::snprintf(got, sizeof got, "%016llx", static_cast<unsigned long long>(TrigTablesDigest(t)));
  EXPECT_EQ(got, want);
}

// Entries where glibc's single-precision functions miss the nearest value
// by one unit, and the four entries forced to zero on the axes.
TEST(TrigTables, EntriesAreTheNearestSingleValuesWithTheAxesZero) {
  TrigTables t;
  BuildTrigTables(t);
  for (int i : {29, 31, 151, 159, 171, 333}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(
        t.SinTable[i],
        static_cast<float>(std::sin(static_cast<double>(static_cast<float>(i) * 0.0174532f))));
  }
  EXPECT_EQ(t.CosTable[289],
            static_cast<float>(std::cos(static_cast<double>(289.0f * 0.0174532f))));
  EXPECT_EQ(t.SinTable[0], 0.0f);
  EXPECT_EQ(t.SinTable[180], 0.0f);
  EXPECT_EQ(t.CosTable[90], 0.0f);
  EXPECT_EQ(t.CosTable[270], 0.0f);
  EXPECT_EQ(t.SinTable[90], 1.0f);
}

}  // namespace
}  // namespace veld
