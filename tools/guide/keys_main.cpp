// veld-guide-keys: finds the keys of the guide's demos (tests/demos/guide.keys).
// It starts the title headless at 07:30:00.00 with the settings of GAME_DIR,
// presses SPACE at 1 s and then, every frame (0.05 s) from 2 s, lets the
// walker choose a key, and prints each one as veld-run's `--key T=K`: the
// game is deterministic, so veld-run given the same keys plays the same run
// and can record it. The settings must be hold-to-move, where only the keys
// that arrive act.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "data/config.h"
#include "ending/ending.h"
#include "game/core/game.h"
#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "title/title.h"
#include "tools/guide/walker.h"

namespace {

constexpr const char* kUsage =
    "usage: veld-guide-keys --until SECONDS [--floor N] [--linger SECONDS] [--dir GAME_DIR]\n"
    "Plays the game on floors below N (default 2) to their goal, and on floor N to its\n"
    "map and radar and then LINGER seconds (default 0) on towards the goal, until\n"
    "SECONDS of machine time, and prints the keys it pressed, one --key T=K a line.\n";
constexpr int32_t kClock = (7 * 3600 + 30 * 60) * 100;  // 07:30:00.00
constexpr uint64_t kFrameTicks = 30, kFirstKeyTick = 1200;
constexpr uint64_t kKeyDelay = 6;  // ticks: a key goes in 0.01 s after the walker chose it

// The game program, as the shell makes it, where the walker can see it.
veld::Game* the_game = nullptr;
std::unique_ptr<veld::Program> MakeWatchedGame(veld::Platform& platform) {
  std::unique_ptr<veld::Program> game = veld::MakeGameProgram(platform);
  the_game = static_cast<veld::Game*>(game.get());
  return game;
}
constexpr veld::ProgramEntry kPrograms[] = {
    {veld::kTitleProgram, &veld::MakeTitleProgram},
    {veld::kGameProgram, &MakeWatchedGame},
    {veld::kEndingProgram, &veld::MakeEndingProgram},
};

struct Options {
  std::string dir = VELD_GAME_DIR;
  double until = 0, linger = 0;
  int floor = 2;
};

double Number(const std::string& text, const std::string& option) {
  try {
    size_t used = 0;
    const double v = std::stod(text, &used);
    if (used == text.size() && v >= 0) return v;
  } catch (const std::exception&) {}
  throw std::invalid_argument(option + ": not a number of seconds or a floor: " + text);
}

Options ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
    const std::string value = argv[i + 1];
    if (arg == "--dir")
      o.dir = value;
    else if (arg == "--until")
      o.until = Number(value, arg);
    else if (arg == "--linger")
      o.linger = Number(value, arg);
    else if (arg == "--floor")
      o.floor = static_cast<int>(Number(value, arg));
    else
      throw std::invalid_argument("unknown option " + arg);
  }
  if (o.until <= 0) throw std::invalid_argument("--until is required");
  if (o.floor < 1 || o.floor > veld::kFloors) throw std::invalid_argument("--floor lies in 1..7");
  return o;
}

int Walk(const Options& o) {
  veld::HeadlessHost host(kClock);
  veld::Platform platform(host);
  platform.system.SetDirectory(o.dir);
  host.AddKeys(1.0, " ");
  const uint64_t until = veld::HeadlessHost::TicksOf(o.until);
  veld::guide::Walker walker(o.floor, veld::HeadlessHost::TicksOf(o.linger));
  host.SetTickHook([&](veld::Platform&) {
    const uint64_t now = host.PlayTicks();
    if (!the_game || now % kFrameTicks != 0 || now < kFirstKeyTick) return;
    const std::string key = walker.NextKey(*the_game, now);
    if (key.empty() || now + kKeyDelay >= until) return;
    const double at = static_cast<double>(now + kKeyDelay) / veld::HeadlessHost::kTicksPerSecond;
    host.AddKeys(at, key);
    std::printf("--key %.2f=%s\n", at, key.c_str());
  });
  host.SetTimeLimit(o.until);
  const veld::ShellResult result = veld::RunShell(platform, kPrograms, veld::kTitleProgram);
  if (result.how == veld::ShellResult::How::TimeLimit) return 0;
  if (result.how == veld::ShellResult::How::Fatal)
    std::fprintf(stderr, "veld-guide-keys: %s\n", veld::ErrorReport(result.error).c_str());
  else
    std::fprintf(stderr, "veld-guide-keys: the run ended before %.2f s\n", o.until);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Walk(ParseArgs(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "veld-guide-keys: %s\n%s", e.what(), kUsage);
    return 2;
  }
}
