/*
 * Runs small fake programs through RunShell and checks what the shell does between them and after
 * the last one. A fake is a plain function wrapped in a Program by a factory in kFakes; it ends by
 * returning, by asking for another program, by ending itself, by a fatal error or at the host's
 * time limit. What a fake observes goes into the global seen, which the fixture clears before each
 * test. The results are then read from the ShellResult, the list of started names, the text screen
 * and the test's own folder.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// What the fake programs saw, for the test to look at.
struct Seen {
  uint32_t seed = 0;
  // Starts as a value the buffer would not give by itself, so an empty string proves that Beta ran
  // and found no key.
  std::string key = "?";
  TextCell first_cell;
};
// Global because the fakes are plain functions and have no object of their own to write to.
Seen seen;

class Fake : public Program {
 public:
  Fake(Platform& p, void (*body)(Platform&)) : p_(p), body_(body) {}
  void Run() override { body_(p_); }

 private:
  Platform& p_;
  void (*body_)(Platform&);
};

// Taking the body as a template argument gives each fake its own factory function, whose plain
// address can stand in the table.
template <void (*Body)(Platform&)>
std::unique_ptr<Program> Make(Platform& p) {
  return std::make_unique<Fake>(p, Body);
}

// Leaves traces that the next program must not see.
void Alpha(Platform& p) {
  p.system.Random();
  p.system.PushKey("k");
  p.screen.PrintText("alpha", true);
  // RunProgram leaves by an exception, so nothing placed after it would run.
  p.system.RunProgram("BETA");
}
void Beta(Platform& p) {
  seen.seed = p.system.Seed();
  seen.key = p.system.ReadKey();
  seen.first_cell = p.screen.Cell(1, 1);
  p.screen.PrintText(Sjis("さようなら"), true);
  p.system.EndProgram();
}
void Broken(Platform& p) {
  // Leaves the cursor in the middle of row 1, so the error message has to start a new line.
  p.screen.PrintText("abc", false);
  p.system.OpenSequentialFile("NONE.CFG", 1, FileMode::Read);
}
void HalfWrite(Platform& p) {
  // Channel 1 is still open when the second open fails, so its data has not been committed.
  p.system.OpenSequentialFile("OUT.CFG", 1, FileMode::Write);
  p.system.WriteNumberLine(1, 1);
  p.system.OpenSequentialFile("NONE.CFG", 2, FileMode::Read);
}
void Lost(Platform& p) { p.system.RunProgram("NOWHERE"); }
void Returns(Platform&) {}
void Waits(Platform& p) {
  for (;;) p.WaitEvents();
}
void Sings(Platform& p) {
  p.music.PlayMusic("mbl4cdefgab");
  p.system.EndProgram();
}

const ProgramEntry kFakes[] = {
    {"ALPHA", &Make<Alpha>},        {"BETA", &Make<Beta>},   {"BROKEN", &Make<Broken>},
    {"HALFWRIT", &Make<HalfWrite>}, {"LOST", &Make<Lost>},   {"RETURNS", &Make<Returns>},
    {"WAITS", &Make<Waits>},        {"SINGS", &Make<Sings>},
};

class Names : public ShellObserver {
 public:
  // The name is copied into a string, since a view need not outlive the call.
  void ProgramStarted(std::string_view name) override { started.emplace_back(name); }
  std::vector<std::string> started;
};

// The text of a row as Shift-JIS bytes, trailing blanks removed.
std::string RowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= Screen::kColumns; ++column) {
    const TextCell& c = screen.Cell(row, column);
    // A double-byte character fills two cells. Its first half yields both bytes, high byte first,
    // and its second half is skipped so that the character is not added twice.
    if (c.part == 2) continue;
    if (c.part == 1) text += static_cast<char>(c.code >> 8);
    text += static_cast<char>(c.code & 0xFF);
  }
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    seen = Seen{};
    platform.system.SetDirectory(dir_.Path());
  }
  ShellResult Run(const char* first) { return RunShell(platform, kFakes, first, &names); }

  test::TempDir dir_{"shell"};
  HeadlessHost host;
  Platform platform{host};
  Names names;
};

TEST_F(ShellTest, SwitchStartsTheNextProgramOnAFreshMachine) {
  ShellResult r = Run("ALPHA");
  EXPECT_EQ(r.how, ShellResult::How::Ended);
  EXPECT_EQ(names.started, (std::vector<std::string>{"ALPHA", "BETA"}));
  EXPECT_EQ(seen.seed, System::kStartSeed);
  EXPECT_EQ(seen.key, "");
  EXPECT_EQ(seen.first_cell, TextCell{});
}

TEST_F(ShellTest, EndLeavesTheLastTextOnScreenAndSilence) {
  EXPECT_EQ(Run("ALPHA").how, ShellResult::How::Ended);
  // Alpha printed on row 1 as well, so this also shows that the switch cleared the screen.
  EXPECT_EQ(RowText(platform.screen, 1), Sjis("さようなら"));
  EXPECT_EQ(Run("SINGS").how, ShellResult::How::Ended);
  EXPECT_FALSE(platform.music.Playing());
}

TEST_F(ShellTest, ProgramThatReturnsHasEnded) {
  EXPECT_EQ(Run("RETURNS").how, ShellResult::How::Ended);
}

TEST_F(ShellTest, FatalErrorIsPrintedOnALineOfItsOwn) {
  ShellResult r = Run("BROKEN");
  EXPECT_EQ(r.how, ShellResult::How::Fatal);
  EXPECT_EQ(r.error.code, 53);
  EXPECT_EQ(RowText(platform.screen, 1), "abc");
  EXPECT_EQ(RowText(platform.screen, 2), Sjis("ファイルが見つかりません(ERR=53)"));
}

TEST_F(ShellTest, UnknownProgramNameIsFileNotFound) {
  // LOST fails inside a running program and NOWHERE before any has run. Both use the same
  // platform, so the message on row 1 the second time needs a cleared screen.
  for (const char* first : {"LOST", "NOWHERE"}) {
    ShellResult r = Run(first);
    EXPECT_EQ(r.how, ShellResult::How::Fatal) << first;
    EXPECT_EQ(r.error.code, 53) << first;
    EXPECT_EQ(RowText(platform.screen, 1), Sjis("ファイルが見つかりません(ERR=53)")) << first;
  }
}

TEST_F(ShellTest, FatalErrorDropsFilesBeingWritten) {
  EXPECT_EQ(Run("HALFWRIT").how, ShellResult::How::Fatal);
  // An empty folder rules out a leftover temporary file as well as OUT.CFG.
  EXPECT_TRUE(fs::is_empty(dir_.Path()));
}

TEST_F(ShellTest, HostTimeLimitEndsTheRun) {
  host.SetTimeLimit(0.1);
  EXPECT_EQ(Run("WAITS").how, ShellResult::How::TimeLimit);
  EXPECT_EQ(host.PlayTicks(), HeadlessHost::TicksOf(0.1));
}

}  // namespace
}  // namespace veld
