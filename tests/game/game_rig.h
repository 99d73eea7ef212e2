// A fresh game on a fresh headless machine, with a temporary game directory
// that a test fills with small data files of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/core/game.h"
#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/temp_dir.h"

namespace veld::test {

// Four settings, one per CR LF line.
inline std::string ConfigText(int wall, int key, int speed, int flag) {
  std::string text;
  for (int v : {wall, key, speed, flag}) text += std::to_string(v) + "\r\n";
  return text;
}

// `lines` tunes of plain notes.
inline std::string MusicText(int lines) {
  std::string text;
  for (int t = 0; t < lines; ++t) text += "o3c o3d o3e o3f \r\n";
  return text;
}

// `lines` sprite lines; line n (1-based) is `line(n)`.
template <typename LineOf>
std::string SpriteText(int lines, LineOf line) {
  std::string text;
  for (int n = 1; n <= lines; ++n) text += line(n) + "\r\n";
  return text;
}

// Image n painted all in colour n mod 16.
inline std::string PlainSpriteLine(int n) {
  return std::string(kSpriteDigits, "0123456789ABCDEF"[n % 16]);
}

struct Outcome {
  std::optional<std::string> switched_to;  // RunProgram's target
  std::optional<FatalError> error;
  bool time_limit = false;
};

class GameRig {
 public:
  explicit GameRig(int32_t clock_centis = 0)
      : host(clock_centis), platform(host), game(std::make_unique<Game>(platform)) {
    platform.system.SetDirectory(dir.Path());
  }

  // A complete game directory the game starts from (launch flag 2).
  void WriteGoodFiles() {
    dir.Put("VELDRAKE.CFG", ConfigText(13, 0, 4, 2));
    dir.Put("VELDRAKE.BGM", MusicText(4));
    dir.Put("VELDRAKE.DAT", SpriteText(kSprites, PlainSpriteLine));
  }

  // Runs the game until it switches program, fails or the time limit.
  Outcome Run(double time_limit_seconds = 60) {
    host.SetTimeLimit(time_limit_seconds);
    Outcome outcome;
    try {
      game->Run();
    } catch (const ProgramSwitch& s) {
      outcome.switched_to = s.name;
    } catch (const FatalError& e) {
      outcome.error = e;
    } catch (const HostStop&) {
      outcome.time_limit = true;
    }
    return outcome;
  }

  TempDir dir{"game"};
  HeadlessHost host;
  Platform platform;
  std::unique_ptr<Game> game;
};

}  // namespace veld::test
