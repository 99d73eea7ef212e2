// A game ready to play without its start-up files: every table built, the
// palette set, a maze with only its outer walls, the tables of actors empty,
// and the platform in the state the floor start leaves it in.
#pragma once

#include "game/core/game.h"
#include "platform/platform.h"
#include "tests/game/game_rig.h"

namespace veld::test {

// Outer walls and pillars only: every inner wall place is a passage.
inline void OpenMaze(MazeModel& grid) {
  grid.Clear();
  for (int gy = 0; gy <= 14; ++gy)
    for (int gx = 0; gx <= 14; ++gx) {
      const bool edge = gx == 0 || gy == 0 || gx == 14 || gy == 14;
      const bool pillar = gx % 2 == 0 && gy % 2 == 0;
      if (edge || pillar) grid.Set(gx, gy, 1);
    }
}

class PlayRig {
 public:
  // clock_centis: the time of day the host starts at, which seeds each maze.
  explicit PlayRig(int32_t clock_centis = 0) : rig(clock_centis), game(*rig.game) {
    rig.dir.Put("VELDRAKE.BGM", MusicText(4));
    game.LoadMusic();
    for (int n = 1; n <= kSprites; ++n) game.DecodeSpriteLine(n, PlainSpriteLine(n));
    game.BuildTables();
    OpenMaze(game.MazeGrid);
    game.Floor = 1;
    game.WallMode = 13;
    game.KeyMode = 1;
    game.Speed = 0;
    game.PlayerX = 150;
    game.PlayerY = 150;
    game.PlayerHeading = 0;
    game.EyeHeight = 20;
    game.PlayerHp = 100;
    game.PlayerWeapon = 1;
    platform().screen.SetWindow(-320, -200, 319, 199, false);
  }

  Platform& platform() { return rig.platform; }
  Screen& screen() { return rig.platform.screen; }

  // Places item slot i at (x, y), present and collectable.
  void PutItem(int i, int16_t code, int16_t x, int16_t y) {
    ItemSlots& items = game.ItemTable;
    items.Sprite[i] = code;
    items.X[i] = x;
    items.Y[i] = y;
    items.Lift[i] = -2;
    items.Height[i] = 18;
    items.State[i] = 1;
  }

  GameRig rig;
  Game& game;
};

}  // namespace veld::test
