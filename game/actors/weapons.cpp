// The player's three weapons, the flight of every shot, direct hits, the
// rocket blast, and enemy shots striking the player. Shots move against the
// positions of the previous frame: the main loop runs these before the frame
// step.
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "game/core/arith.h"
#include "game/core/game.h"

namespace veld {
namespace {

struct WeaponData {
  int16_t Cooldown;  // frames before the next shot
  int16_t Speed;     // units per pass
  int16_t HitBox;    // half-width of the square an enemy is hit in
  int16_t Damage;    // of a direct hit; the rocket only explodes
};

// By Weapon: the hunting gun, the machine cannon, the rocket launcher.
constexpr WeaponData kWeapons[] = {
    {0, 0, 0, 0},
    {4, 26, 19, 18},
    {0, 24, 18, 9},
    {8, 20, 20, 0},
};
static_assert(std::size(kWeapons) == kWeaponCount + 1);

constexpr float kBlastReach = 200;        // enemies closer than this are hit
constexpr float kPlayerBlastReach = 120;  // and the player closer than this
constexpr int16_t kEnemyShotBox = 16;
constexpr int16_t kEnemyShotSpeed = 16;
constexpr int16_t kEnemyShotDamage = 15;
constexpr int16_t kEnemyShotKnock = 3;
constexpr int16_t kShotMargin = 3;
constexpr float kMuzzle = 12;  // a shot starts this far ahead of the player
constexpr int16_t kSightMargin = 1;

// Weapon numbers are always 1..3; anything else reads as the hunting gun
// rather than beyond the table.
const WeaponData& WeaponOf(int weapon) {
  return kWeapons[weapon >= kHuntingGun && weapon <= kRocketLauncher ? weapon : kHuntingGun];
}

float DistanceBetween(int ax, int ay, int bx, int by) {
  const float dx = static_cast<float>(bx - ax);
  const float dy = static_cast<float>(by - ay);
  return std::sqrt(dx * dx + dy * dy);
}

// The blast reaches a point only if a move from either end to the other is
// not stopped at the walls of the cell it starts from.
bool InClearSight(const Game& g, int16_t ax, int16_t ay, int16_t bx, int16_t by) {
  int16_t to_bx = bx, to_by = by;
  int16_t to_ax = ax, to_ay = ay;
  const int16_t a_hit = g.MoveWithWalls(ax, ay, to_bx, to_by, kSightMargin);
  const int16_t b_hit = g.MoveWithWalls(bx, by, to_ax, to_ay, kSightMargin);
  return a_hit == 0 && b_hit == 0;
}

// An enemy in reach is thrown away from the blast into its hit state, even
// when the rounded distance leaves no damage.
void BlastEnemy(Game& g, int16_t sx, int16_t sy, int e) {
  EnemySlots& t = g.EnemyTable;
  const float d = DistanceBetween(sx, sy, t.X[e], t.Y[e]);
  if (!(d < kBlastReach) || t.Hp[e] <= 0) return;
  if (!InClearSight(g, sx, sy, t.X[e], t.Y[e])) return;
  t.Heading[e] = Game::BearingTo(sx, sy, 0, t.X[e], t.Y[e]).Absolute;
  t.Hp[e] = I16(t.Hp[e] - (100 - Rounded(d) / 2));
  t.State[e] = kHit;
  t.Anim[e] = 0;
}

void BlastPlayer(Game& g, int16_t sx, int16_t sy) {
  const float d = DistanceBetween(sx, sy, g.PlayerX, g.PlayerY);
  if (!(d < kPlayerBlastReach)) return;
  if (!InClearSight(g, sx, sy, g.PlayerX, g.PlayerY)) return;
  const int16_t bearing = Game::BearingTo(sx, sy, 0, g.PlayerX, g.PlayerY).Absolute;
  const int damage = 60 - Rounded(d) / 2;
  g.HurtPlayer(damage, damage / 5 + 1, bearing);
}

void Explode(Game& g, int s) {
  g.PaletteDirty = 1;
  g.FlashBright();
  g.BlastSound();
  const int16_t sx = g.ShotTable.X[s];
  const int16_t sy = g.ShotTable.Y[s];
  for (int e = 1; e <= kEnemySlots; ++e) BlastEnemy(g, sx, sy, e);
  BlastPlayer(g, sx, sy);
  g.ShotTable.State[s] = kShotNone;
}

// The first live enemy whose box holds the shot, or 0.
int EnemyStruck(const Game& g, int s) {
  const ShotSlots& shot = g.ShotTable;
  const EnemySlots& t = g.EnemyTable;
  const int box = WeaponOf(shot.Weapon[s]).HitBox;
  for (int e = 1; e <= kEnemySlots; ++e) {
    if (t.Hp[e] <= 0) continue;
    if (std::abs(t.X[e] - shot.X[s]) < box && std::abs(t.Y[e] - shot.Y[s]) < box) return e;
  }
  return 0;
}

// The hunting gun pushes the enemy along the shot, the machine cannon turns
// it by 0 or 70 degrees either way; the rocket does nothing until it explodes.
void StrikeEnemy(Game& g, int s, int e) {
  EnemySlots& t = g.EnemyTable;
  const int weapon = g.ShotTable.Weapon[s];
  const int16_t heading = g.ShotTable.Heading[s];
  if (weapon == kHuntingGun) {
    t.Heading[e] = heading;
  } else if (weapon == kMachineCannon) {
    t.Heading[e] = WrapHeading(heading + g.RandomBelow(3) * 70 - 70);
  } else {
    return;
  }
  t.Hp[e] = I16(t.Hp[e] - WeaponOf(weapon).Damage);
  t.State[e] = kHit;
  t.Anim[e] = 0;
}

// A flying shot hits where it stands before it moves.
void FlyShot(Game& g, int s) {
  ShotSlots& shot = g.ShotTable;
  if (const int e = EnemyStruck(g, s); e != 0) {
    StrikeEnemy(g, s, e);
    shot.State[s] = kShotImpact;
    return;
  }
  const int16_t old_x = shot.X[s];
  const int16_t old_y = shot.Y[s];
  g.StepAlong(shot.X[s], shot.Y[s], WeaponOf(shot.Weapon[s]).Speed, shot.Heading[s]);
  if (g.MoveWithWalls(old_x, old_y, shot.X[s], shot.Y[s], kShotMargin) != 0)
    shot.State[s] = kShotImpact;
}

}  // namespace

// One shot at most per call; with every slot busy the key does nothing, not
// even start the cooldown. The jitter is drawn before the spread.
void Game::FireWeapon() {
  if (FireCooldown != 0) return;
  int s = 1;
  while (s <= kShotSlots && ShotTable.State[s] != kShotNone) ++s;
  if (s > kShotSlots) return;
  ShotTable.Weapon[s] = PlayerWeapon;
  ShotTable.X[s] = PlayerX;
  ShotTable.Y[s] = PlayerY;
  StepAlong(ShotTable.X[s], ShotTable.Y[s], kMuzzle, PlayerHeading);
  ShotTable.Lift[s] = I16(RandomBelow(3) - 1);
  ShotTable.Heading[s] = PlayerHeading;
  ShotTable.State[s] = kShotFlying;
  FireCooldown = WeaponOf(PlayerWeapon).Cooldown;
  if (PlayerWeapon == kMachineCannon)
    ShotTable.Heading[s] = WrapHeading(ShotTable.Heading[s] + RandomBelow(5) * 4 - 8);
  FireSound(PlayerWeapon);
}

// Impacts are the frame step's to draw and pass on.
void Game::UpdatePlayerShots() {
  for (int s = 1; s <= kShotSlots; ++s) {
    if (ShotTable.State[s] == kBlastPending)
      Explode(*this, s);
    else if (ShotTable.State[s] == kShotFlying)
      FlyShot(*this, s);
  }
}

// An enemy shot is tested against the player where it stands, and only then
// moved and stopped at the walls. It never hits another enemy.
void Game::UpdateEnemyShots() {
  EnemySlots& t = EnemyTable;
  for (int e = 1; e <= kEnemySlots; ++e) {
    if (t.ShotState[e] != kShotFlying) continue;
    if (std::abs(PlayerX - t.ShotX[e]) < kEnemyShotBox &&
        std::abs(PlayerY - t.ShotY[e]) < kEnemyShotBox) {
      t.ShotState[e] = kShotImpact;
      HurtPlayer(kEnemyShotDamage, kEnemyShotKnock, t.ShotHeading[e]);
      continue;
    }
    const int16_t old_x = t.ShotX[e];
    const int16_t old_y = t.ShotY[e];
    StepAlong(t.ShotX[e], t.ShotY[e], kEnemyShotSpeed, t.ShotHeading[e]);
    t.ShotState[e] = MoveWithWalls(old_x, old_y, t.ShotX[e], t.ShotY[e], kShotMargin) != 0
                         ? kShotImpact
                         : kShotFlying;
  }
}

}  // namespace veld
