// Play: one pass per frame. A pass shows the frame drawn by the one before,
// ends play on death or at the floor's goal, moves the shots, reads one key
// and runs the frame step; "e" quits, "p" pauses and "s" opens the settings.
#include <string>

#include "data/config.h"
#include "game/core/arith.h"
#include "game/core/game.h"
#include "platform/platform.h"

namespace veld {
namespace {

void PrintAt(Screen& screen, int row, int column, const std::string& sjis, bool line_end) {
  screen.LocateText(row, column);
  screen.PrintText(sjis, line_end);
}

bool IsDigitKey(const std::string& key) {
  return key.size() == 1 && key[0] >= '0' && key[0] <= '9';
}

}  // namespace

Game::FloorPhase Game::PlayFloor() {
  for (;;) {
    if (std::optional<FloorPhase> next = MainLoopPass()) return *next;
  }
}

std::optional<Game::FloorPhase> Game::MainLoopPass() {
  platform.PollEvents();
  FlipPages();
  // The health bar has clamped any overkill to 0 by now; <= keeps a player
  // below 0 from living on should a hit ever land after the bar.
  if (KnockCount == 0 && PlayerHp <= 0) return FloorPhase::Death;
  DrawList.Count = 0;
  if (FloorCleared == 1) return FloorPhase::Complete;
  if (PaletteDirty == 1) {
    RestorePalette();
    PaletteDirty = 0;
  }
  UpdatePlayerShots();
  UpdateEnemyShots();

  TakeKey(platform.system.ReadKey());
  FrameStep();
  return std::nullopt;
}

// The key read ends before the frame step: a frame drawn while a string
// lives would reach each of its calls that may throw (and the waits) through
// the browser build's script.
void Game::TakeKey(const std::string& read) {
  if (KeyMode != kOnePress || !read.empty()) LastKey = read;
  const std::string_view key = LastKey;
  if (key == "e" || key == "E") platform.system.RunProgram(kTitleProgram);
  if (key == "p" || key == "P") Pause();
  if (key == "s" || key == "S") SettingsDialog();
}

std::string Game::WaitForKey() {
  for (;;) {
    std::string key = platform.system.ReadKey();
    if (!key.empty()) return key;
    platform.WaitEvents();
  }
}

void Game::DiscardKeys() {
  while (!platform.system.ReadKey().empty()) {}
}

void Game::DiscardKeysAndHeld() {
  DiscardKeys();
  platform.system.IgnoreHeldKeys();
}

// Keys typed before the pause are not thrown away: one ends it at once.
void Game::Pause() {
  Screen& screen = platform.screen;
  Bgm.Hold();
  PaletteDirty = 1;
  DimPalette();
  PrintAt(screen, 12, 38, Texts[GameText::Paused], true);
  WaitForKey();
  Bgm.Resume();
  PrintAt(screen, 12, 38, Texts[GameText::PauseBlank], true);
  LastKey.clear();
}

namespace {

struct SettingsPage {
  GameText title;
  GameText first;
  GameText second;
};

constexpr SettingsPage kWallPage = {GameText::WallTitle, GameText::WallWireframe,
                                    GameText::WallPaint};
constexpr SettingsPage kKeyPage = {GameText::KeyTitle, GameText::KeyOnePress, GameText::KeyHold};
constexpr SettingsPage kSpeedPage = {GameText::SpeedTitle, GameText::SpeedScale,
                                     GameText::SpeedNow};

void ShowPage(Screen& screen, const GameTexts& texts, const SettingsPage& page) {
  PrintAt(screen, 12, 32, texts[page.title], true);
  PrintAt(screen, 13, 32, texts[page.first], true);
  PrintAt(screen, 14, 32, texts[page.second], true);
}

}  // namespace

// Three pages, each left only by an answer: wall style, key mode, speed.
void Game::SettingsDialog() {
  Screen& screen = platform.screen;
  Bgm.Hold();
  PaletteDirty = 1;
  DimPalette();
  PrintAt(screen, 10, 32, Texts[GameText::SettingsTitle], true);

  auto choose_one_or_two = [this]() {
    DiscardKeysAndHeld();
    for (;;) {
      const std::string key = WaitForKey();
      if (key == "1" || key == "2") return key == "1";
    }
  };

  ShowPage(screen, Texts, kWallPage);
  PrintAt(screen, WallMode == kWireframe ? 13 : 14, 32, "*", false);
  WallMode = choose_one_or_two() ? kWireframe : kPaint;

  ShowPage(screen, Texts, kKeyPage);
  PrintAt(screen, KeyMode == kOnePress ? 13 : 14, 32, "*", false);
  KeyMode = choose_one_or_two() ? kOnePress : kHoldToMove;

  ShowPage(screen, Texts, kSpeedPage);
  screen.LocateText(14, 47);
  screen.PrintNumber(Speed / 2, false);
  DiscardKeysAndHeld();
  const std::string key = WaitForKey();
  // A digit is its value; any other key reads as the number 0.
  Speed = I16(IsDigitKey(key) ? 2 * (key[0] - '0') : 0);

  Bgm.Resume();
  for (int row : {10, 12, 13, 14}) PrintAt(screen, row, 32, std::string(18, ' '), false);
  LastKey.clear();
  WriteConfig(platform.system, Config{WallMode, KeyMode, Speed, kLaunchNone});
}

}  // namespace veld
