// The core as a frontend drives it: its picture against veld-run's, input
// from the keyboard and the RetroPad, a demo as the content, save states,
// and loading it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "apps/demo_session.h"
#include "apps/programs.h"
#include "platform/demo/demo_reader.h"
#include "tests/libretro/frontend.h"
#include "tests/support/temp_dir.h"
#include "tests/whole/picture.h"

namespace veld::test {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t Bit(unsigned id) { return 1u << id; }

class Core : public ::testing::Test {
 protected:
  TempDir dir_{"libretro"};
  Frontend frontend_{VELD_CORE, dir_.Path()};
};

TEST_F(Core, FrameThreeHundredIsVeldRunsShotAtFiveSeconds) {
  ASSERT_TRUE(frontend_.Load());
  EXPECT_EQ(frontend_.AvInfo().geometry.base_width, 640u);
  EXPECT_EQ(frontend_.AvInfo().timing.sample_rate, 48000.0);
  for (int i = 0; i < 300; ++i) {
    frontend_.Frame();
    ASSERT_EQ(frontend_.LastFrameSamples(), 800u) << "frame " << i + 1;
  }
  const fs::path shot = dir_ / "shot.png";
  const std::string command = std::string(VELD_RUN) + " --dir " + (dir_ / "veldrake").string() +
                              " --shot 5=" + shot.string() + " --until 5 VELDOPEN";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  veld::testing::Picture p = veld::testing::ReadPng(shot);
  ASSERT_EQ(p.width * p.height, frontend_.Picture().size());
  int differ = 0;
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x)
      differ += p.Rgb(x, y) != (frontend_.Picture()[y * p.width + x] & 0xFFFFFF);
  EXPECT_EQ(differ, 0) << "pixels unlike veld-run's";
}

// The demo of the run so far tells what reached the programs.
Demo StateDemo(Frontend& frontend) {
  std::optional<std::string> state = frontend.Serialize();
  EXPECT_TRUE(state.has_value());
  if (!state) return {};
  state->erase(state->find_last_not_of('\0') + 1);
  return ReadDemo(*state, AllPrograms());
}

TEST_F(Core, KeysAndPadButtonsStartTheGameAndWalk) {
  ASSERT_TRUE(frontend_.Load());
  frontend_.Frames(60);
  frontend_.Frame(Bit(RETRO_DEVICE_ID_JOYPAD_A));  // SPACE: the game starts
  frontend_.Frames(240);
  frontend_.Frame(0, {{true, RETROK_KP8, '8'}});  // held a second: walks
  frontend_.Frames(60);
  frontend_.Frame(0, {{false, RETROK_KP8, 0}});
  frontend_.Frames(2, Bit(RETRO_DEVICE_ID_JOYPAD_R));
  frontend_.Frames(2);
  std::string keys, held;
  bool game = false;
  for (const DemoEvent& e : StateDemo(frontend_).events) {
    if (e.kind == DemoEvent::Kind::Program) game = game || e.text == "VELDRAKE";
    if (e.kind == DemoEvent::Kind::Key) (e.held ? held : keys) += e.text;
  }
  EXPECT_TRUE(game);
  EXPECT_EQ(keys, " 83");
  // Half a second's delay, then 30 a second for the rest of the second.
  EXPECT_GE(held.size(), 14u);
  EXPECT_EQ(held.find_first_not_of('8'), std::string::npos) << held;
}

TEST_F(Core, ADemoAsContentPlaysToItsEndOrSaysWhyNot) {
  ASSERT_TRUE(frontend_.Load(fs::path(VELD_SOURCE_DIR) / "tests/demos/floor1-paint.dem"));
  for (int i = 0; i < 60 * 120 && frontend_.Log().find("its end") == std::string::npos; ++i)
    frontend_.Frame();
  EXPECT_NE(frontend_.Log().find("floor1-paint.dem: played to its end, as recorded"),
            std::string::npos)
      << frontend_.Log();
  frontend_.Unload();
  // A broken file is refused with the line the programs give natively.
  dir_.Put("cut.dem", "VELDDEMO 1\nclock 10:00:00.00\nconfig 13 0 4 0\nstart VELDOPEN\n1t*50\n");
  EXPECT_FALSE(frontend_.Load(dir_ / "cut.dem"));
  std::string native;
  EXPECT_EQ(DemoFile::Open(dir_ / "cut.dem", native), nullptr);
  EXPECT_NE(frontend_.Log().find(native), std::string::npos) << frontend_.Log();
  // So is a playback that differs from its recording, once it does.
  dir_.Put("odd.dem",
           "VELDDEMO 1\nclock 10:00:00.00\nconfig 13 0 4 0\nstart VELDOPEN\n"
           "1t*5\nscreen 0 0000000000000000\nend ended 0000000000000000\n");
  ASSERT_TRUE(frontend_.Load(dir_ / "odd.dem"));
  frontend_.Frames(2);
  EXPECT_NE(frontend_.Log().find((dir_ / "odd.dem").string() +
                                 ":6: playback diverged at 0.01 s of machine time: the screen at 0 "
                                 "s differs from the recording's (no checksum had been reached)"),
            std::string::npos)
      << frontend_.Log();
}

// The same inputs frame by frame: walking and shooting on floor 1.
uint32_t ButtonsAt(int frame) {
  if (frame == 60) return Bit(RETRO_DEVICE_ID_JOYPAD_A);
  if (frame > 300 && frame % 90 < 40) return Bit(RETRO_DEVICE_ID_JOYPAD_UP);
  if (frame > 300 && frame % 90 > 70) return Bit(RETRO_DEVICE_ID_JOYPAD_LEFT);
  if (frame > 300 && frame % 45 == 0) return Bit(RETRO_DEVICE_ID_JOYPAD_A);
  return 0;
}

std::vector<uint64_t> PlayOn(Frontend& frontend, int from, int to) {
  std::vector<uint64_t> hashes;
  for (int f = from; f < to; ++f) {
    frontend.Frame(ButtonsAt(f));
    hashes.push_back(frontend.PictureHash());
  }
  return hashes;
}

TEST_F(Core, AStateLoadedPlaysOnAsTheRunDid) {
  ASSERT_TRUE(frontend_.Load());
  PlayOn(frontend_, 0, 600);
  std::optional<std::string> state = frontend_.Serialize();
  ASSERT_TRUE(state.has_value());
  const std::vector<uint64_t> first = PlayOn(frontend_, 600, 1200);
  ASSERT_TRUE(frontend_.Unserialize(*state));
  EXPECT_EQ(PlayOn(frontend_, 600, 1200), first);
  // A state that is no demo is refused, and the run goes on.
  EXPECT_FALSE(frontend_.Unserialize("VELDDEMO 1\n"));
  EXPECT_NE(frontend_.Log().find("save state:"), std::string::npos) << frontend_.Log();
  frontend_.Frame();
}

TEST(CoreLifetime, UnloadsAndLoadsAgainTwice) {
  TempDir dir{"libretro"};
  for (int round = 0; round < 2; ++round) {
    Frontend frontend{VELD_CORE, dir.Path()};
    for (int load = 0; load < 2; ++load) {
      ASSERT_TRUE(frontend.Load());
      frontend.Frames(30);
      frontend.Reset();
      frontend.Frames(30);
      frontend.Unload();
    }
  }
}

}  // namespace
}  // namespace veld::test
