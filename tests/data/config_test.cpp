/*
 * Exercises ReadConfig and WriteConfig on real files in a temporary directory. The fixture points
 * the System of a headless platform at that directory, so a test can plant raw bytes, read them as
 * settings, and compare the result, the bytes left on disk or the error code. Writing is held to
 * one exact layout, while reading is checked against many.
 */
#include "data/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fatal_error.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

class ConfigTest : public ::testing::Test {
 protected:
  ConfigTest() { sys.SetDirectory(dir_.Path()); }
  void PutFile(const std::string& bytes) { dir_.Put(kConfigFileName, bytes); }
  std::string FileBytes() { return dir_.Get(kConfigFileName); }
  int ReadError() {
    return test::ErrorOf([&] { ReadConfig(sys); });
  }

  test::TempDir dir_{"config"};
  HeadlessHost host;
  Platform platform{host};
  // Bound to a part of platform, so it must be declared after it; the constructor body can use it
  // because all members are initialised by then.
  System& sys = platform.system;
};

TEST_F(ConfigTest, WritesFourCrLfLines) {
  WriteConfig(sys, {13, 0, 4, 2});
  EXPECT_EQ(FileBytes(), "13\r\n0\r\n4\r\n2\r\n");
  WriteConfig(sys, {1, 1, -6, 0});
  EXPECT_EQ(FileBytes(), "1\r\n1\r\n-6\r\n0\r\n");
}

TEST_F(ConfigTest, WhatIsWrittenReadsBack) {
  // The third case puts both ends of the signed 16-bit range through a round trip.
  for (Config c : {Config{13, 0, 4, 0}, Config{1, 1, 18, 1}, Config{-32768, 32767, -1, 2}}) {
    WriteConfig(sys, c);
    EXPECT_EQ(ReadConfig(sys), c);
  }
}

struct Layout {
  const char* bytes;
  Config config;
};

class ConfigLayoutTest : public ConfigTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(ConfigLayoutTest, AnyLayoutOfFourNumbersIsAccepted) {
  PutFile(GetParam().bytes);
  EXPECT_EQ(ReadConfig(sys), GetParam().config);
  EXPECT_EQ(FileBytes(), GetParam().bytes);  // reading never rewrites
}

// Commas, blanks and either line ending separate numbers, blank lines are skipped, and text after
// the fourth number is ignored. A field that is not a number, such as x, reads as 0 and still
// takes its place.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ConfigLayoutTest,
    ::testing::Values(Layout{"13\r\n0\r\n4\r\n2\r\n", {13, 0, 4, 2}},
                      Layout{"13,0 4\r\n2", {13, 0, 4, 2}}, Layout{"1\n1\n18\n0\n", {1, 1, 18, 0}},
                      Layout{"  13  \r\n\r\n0\r\n4\r\n2\r\nanything after", {13, 0, 4, 2}},
                      Layout{"13\r\n0\r\n-4\r\n1\r\n", {13, 0, -4, 1}},
                      Layout{"13.4,0.5,2.5,1.5", {13, 0, 2, 2}},  // nearest, halves to even
                      Layout{"x,0,4,2", {0, 0, 4, 2}}));

TEST_F(ConfigTest, ShortFileIsEndOfFileAndStaysAsItWas) {
  PutFile("13\r\n0\r\n4\r\n");
  EXPECT_EQ(ReadError(), 62);
  EXPECT_EQ(FileBytes(), "13\r\n0\r\n4\r\n");
}

TEST_F(ConfigTest, MissingFileIsNotFoundAndNotCreated) {
  EXPECT_EQ(ReadError(), 53);
  // An empty directory shows that the failed open left no new file behind.
  EXPECT_TRUE(fs::is_empty(dir_.Path()));
}

// A value beyond 16 bits cannot be held as a setting; standard error names
// the file and the value.
TEST_F(ConfigTest, ValueBeyondSixteenBitsIsAnArgumentError) {
  // 40000 is above 32767 and -32769 is one below the lowest value. 1E99 shows that the report
  // prints the parsed number, 1e+99, not the file's spelling.
  const struct {
    const char* bytes;
    const char* number;
  } cases[] = {{"13\r\n0\r\n40000\r\n2\r\n", "40000"},
               {"13\r\n0\r\n-32769\r\n2\r\n", "-32769"},
               {"1E99,0,0,0", "1e+99"}};
  for (const auto& c : cases) {
    PutFile(c.bytes);
    sys.Reset();  // as after a fatal error, which leaves the channel open
    EXPECT_EQ(ReadError(), 5) << c.bytes;
    // The read inside ReadError failed too, so the channel must be released again before the same
    // file is read for its message.
    sys.Reset();
    EXPECT_EQ(test::ReportOf([&] { ReadConfig(sys); }),
              std::string("VELDRAKE.CFG: the number ") + c.number +
                  " is out of range of a setting (shown as ERR=5)");
  }
}

}  // namespace
}  // namespace veld
