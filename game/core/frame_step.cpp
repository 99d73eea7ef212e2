// One frame of play: the player acts, the frame's objects are collected into
// the draw list while the enemies move, the walls and colours of the floor
// are updated, the music clock is waited for, and the view, the crosshair,
// the health bar and the panels are drawn on the hidden page.
#include <iterator>

#include "game/actors/enemy_kinds.h"
#include "game/core/arith.h"
#include "game/core/colours.h"
#include "game/core/game.h"
#include "game/core/sprite_names.h"
#include "platform/platform.h"

namespace veld {
namespace {

struct ShotLook {
  int16_t lift, height, sprite;  // in flight
  int16_t impact_height, impact_sprite, after_impact;
};

// By Weapon. A rocket's impact hands the slot on to its blast.
constexpr ShotLook kShotLooks[] = {
    {0, 0, 0, 0, 0, kShotNone},
    {5, 18, sprite::kSlug, 30, sprite::kSlugBurst, kShotNone},
    {10, 14, sprite::kBullet, 22, sprite::kBulletSpark, kShotNone},
    {4, 20, sprite::kRocket, 50, sprite::kRocketBlast, kBlastPending},
};
static_assert(std::size(kShotLooks) == kWeaponCount + 1);

// The impact of every enemy shot.
constexpr int16_t kEnemyShotBurstHeight = 30;

void Append(DrawListTable& list, int16_t x, int16_t y, int16_t lift, int16_t height, int16_t sprite,
            int16_t kind) {
  const int e = list.Append();
  list.X[e] = x;
  list.Y[e] = y;
  list.Lift[e] = lift;
  list.Height[e] = height;
  list.Sprite[e] = sprite;
  list.Kind[e] = kind;
}

}  // namespace

void Game::FrameStep() {
  Screen& screen = platform.screen;
  PrevPlayerX = PlayerX;
  PrevPlayerY = PlayerY;
  HandlePlayerKey();

  ActiveShotCount = 0;
  for (int i = 1; i <= kShotSlots; ++i) {
    if (ShotTable.State[i] == kShotNone) continue;
    ++ActiveShotCount;
    const ShotLook& look = kShotLooks[ShotTable.Weapon[i]];
    const auto lift = I16(ShotTable.Lift[i] + look.lift);
    if (ShotTable.State[i] == kShotFlying) {
      Append(DrawList, ShotTable.X[i], ShotTable.Y[i], lift, look.height, look.sprite,
             kPlayerShotEntry);
    } else {
      Append(DrawList, ShotTable.X[i], ShotTable.Y[i], lift, look.impact_height, look.impact_sprite,
             kPlayerShotEntry);
      ShotTable.State[i] = look.after_impact;
    }
  }

  for (int i = 1; i <= kItemSlots; ++i) {
    if (ItemTable.State[i] == kItemGone) continue;
    if (ItemTable.State[i] > kItemPresent) --ItemTable.State[i];  // the delay after a swap
    Append(DrawList, ItemTable.X[i], ItemTable.Y[i], ItemTable.Lift[i], ItemTable.Height[i],
           ItemTable.Sprite[i], kItemEntry);
  }

  for (int i = 1; i <= kEnemySlots; ++i) {
    if (EnemyTable.State[i] != kEmpty) UpdateEnemy(i);
  }
  platform.PollEvents();

  // An enemy's shot is drawn with its owner's look; an impact only once.
  EnemySlots& e = EnemyTable;
  for (int i = 1; i <= kEnemySlots; ++i) {
    if (e.ShotState[i] <= kShotNone) continue;
    if (e.ShotState[i] == kShotFlying) {
      const EnemyKind& owner = KindOf(e.Type[i]);
      Append(DrawList, e.ShotX[i], e.ShotY[i], e.ShotLift[i], owner.ShotHeight,
             I16(owner.ShotSprite + DrawPage), kEnemyShotEntry);
    } else {
      Append(DrawList, e.ShotX[i], e.ShotY[i], e.ShotLift[i], kEnemyShotBurstHeight,
             sprite::kShotBurst, kEnemyShotEntry);
      e.ShotState[i] = kShotNone;
    }
  }

  RunFloorEffects();

  // The music clock: the handler adds one per chunk it queues.
  while (Bgm.MusicTicks < Speed) platform.WaitEvents();
  screen.LocateText(1, 1);
  screen.PrintText(Texts[GameText::Slowdown], false);
  screen.PrintNumber((Bgm.MusicTicks - Speed) / 2, false);
  Bgm.MusicTicks = 0;

  DrawView();
  screen.ResetViewport();
  if (ActiveShotCount < kShotSlots && FireCooldown == 0)
    screen.DrawBox(At(-10, -10), At(10, 10), kMarkColour);  // a shot could be fired now
  if (HealthBarRedraw > 0) {
    --HealthBarRedraw;
    DrawHealthBar();
  }
  if (HasRadar == 1) DrawRadar();
  if (HasMap == 1) DrawMapMarks();
}

// Flat walls on floors 1..4, rising walls on 5 and 6, swirling on 7; a
// pulsing brightness on 2, 4 and 6, a cycling wall colour on 7.
void Game::RunFloorEffects() {
  if (Floor <= 4) {
    UpdateViewVertices();
  } else if (Floor <= 6) {
    WaveVertices();
  } else {
    SwirlVertices();
  }
  if (Floor == 2 || Floor == 4 || Floor == 6) PulsePalette();
  if (Floor == 7) CycleColour13();
}

}  // namespace veld
