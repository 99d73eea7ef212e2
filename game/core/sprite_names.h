// The images of VELDRAKE.DAT that are not items, by what they show
// (assets/sprites/ROLES.md has each one). A name marked "+ Anim" is the
// first of four frames; a walk base is followed by its four facings. The
// items' images are their item codes (item:: in game/actors/actor_tables.h).
#pragma once

#include <cstdint>

namespace veld::sprite {

enum Image : int16_t {
  kCirclerWalk = 1,    // facings + Anim
  kCirclerHit = 17,    // + Anim
  kCirclerDying = 21,  // + Anim, the last frame the corpse
  kCirclerCorpse = 24,
  kCirclerLunge = 25,  // + Anim
  kShooterWalk = 31,   // facings + Anim
  kShooterHit = 47,    // + Anim
  kShooterDying = 51,  // + Anim, the last frame the corpse
  kShooterCorpse = 54,
  kShooterFire = 55,   // + Anim
  kRammerMove = 61,    // + Anim
  kRammerStrike = 65,  // + Anim: hit and ram
  kRammerDying = 69,   // + Anim
  kBiterFront = 73,    // one still image per facing
  kBiterLeft = 74,
  kBiterBack = 75,
  kBiterRight = 76,
  kBiterStrike = 77,  // + Anim: hit and bite
  kBiterDying = 81,   // + Anim, the last frame the corpse
  kBiterCorpse = 84,
  kEnemyShot = 91,  // + DrawPage: the shooter's shot, two frames alternating
  kRocket = 93,     // the player's shots in flight and their impacts
  kShotBurst = 94,  // the impact of either enemy shot
  kBullet = 95,
  kBulletSpark = 96,
  kSlug = 97,
  kSlugBurst = 98,
  kRocketBlast = 99,
  kTeleporterWalk = 101,    // facings + Anim
  kTeleporterFire = 117,    // + Anim
  kTeleporterVanish = 121,  // + Anim; backwards it appears
  kTeleporterHit = 125,     // + Anim
  kTeleporterDying = 129,   // + Anim, the last frame the corpse
  kTeleporterCorpse = 132,
  kTeleporterShot = 133,  // + DrawPage
};

}  // namespace veld::sprite
