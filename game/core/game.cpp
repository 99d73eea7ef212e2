#include "game/core/game.h"
#include "game/core/colours.h"

#include <cmath>

#include "data/config.h"
#include "data/trig_tables.h"
#include "platform/platform.h"
#include "platform/rounding.h"

namespace veld {

Game::Game(Platform& p) : platform(p), Texts(TextsIn(kGameCatalogue, p.language)) {}

std::unique_ptr<Program> MakeGameProgram(Platform& platform) {
  return std::make_unique<Game>(platform);
}

// The files are read before the tables are built: the tables touch nothing
// but the game's own fields, so the machine sees the same steps in the same
// order (the message, the two files, 16 colours, the palette) as when they
// were interleaved, and a missing file stops the game at the same point.
void Game::Run() {
  Screen& screen = platform.screen;
  SeedFromTimer();
  screen.SetColourMode(0);
  screen.ClearScreen(ClearKind::All);
  CheckLaunchFlag();
  ShowLoadingMessage();
  LoadMusic();
  LoadSpriteFile();
  screen.SetColourMode(3);
  BuildTables();
  StartGame();
}

// The palette comes after the change to 16 colours, which resets it.
void Game::BuildTables() {
  LoadFloorTables();
  SetWeaponNames();
  BuildWallTiles();
  BuildSinCos();
  SetBasePalette();
  BuildLatticePoints();
  BuildRotatedLattice();
  LoadWallRings();
}

// One of 256 sequences: the seconds since midnight, rounded, low 8 bits.
void Game::SeedFromTimer() {
  const int seconds = RoundHalfEven(platform.system.ReadTimer());
  platform.system.Randomize(static_cast<double>(seconds & 255));
}

// Only the title program may start the game; it leaves kLaunchGame for us.
// The flag goes back at once so a later direct start goes to the title.
void Game::CheckLaunchFlag() {
  Config config = ReadConfig(platform.system);
  if (config.LaunchFlag != kLaunchGame) platform.system.RunProgram(kTitleProgram);
  WallMode = config.WallMode;
  KeyMode = config.KeyMode;
  Speed = config.Speed;
  config.LaunchFlag = kLaunchNone;
  WriteConfig(platform.system, config);
}

// Stays up until the change to 16 colours blanks the screen.
void Game::ShowLoadingMessage() {
  Screen& screen = platform.screen;
  screen.SetColourMode(0);
  screen.ClearScreen(ClearKind::All);
  screen.SetTextColour(kWhiteText);
  screen.LocateText(12, 28);
  screen.PrintText(Texts[GameText::Loading], true);
}

void Game::LoadMusic() { LoadMusicChunks(platform.system, MusicChunks); }

void Game::BuildSinCos() {
  TrigTables trig;
  BuildTrigTables(trig);
  SinTable = trig.SinTable;
  CosTable = trig.CosTable;
}

int Game::RandomBelow(int n) {
  float r = platform.system.Random();
  int v = static_cast<int>(std::floor(r * static_cast<float>(n)));
  // A guard only: the largest r is 1 - 2^-24, whose single product with any
  // whole n rounds to less than n.
  return v < n ? v : n - 1;
}

void Game::StartGame() {
  platform.music.MusicEventOff();
  ExitCellX = 0;
  ExitCellY = 0;
  PlayerWeapon = kHuntingGun;
  PlayerHp = kFullHealth;
  Floor = 0;
  HasRadar = 0;
  RunFloors(FloorPhase::SetUp);
}

}  // namespace veld
