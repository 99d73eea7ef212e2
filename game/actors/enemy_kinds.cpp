// The kinds' rows by EnemyType; each row is in its kind's enemies_<kind>.cpp.
#include "game/actors/enemy_kinds.h"

#include <iterator>

#include "game/core/arith.h"
#include "game/core/game.h"

namespace veld {
namespace {

constexpr EnemyKind kNoKind{};

constexpr const EnemyKind* kKinds[] = {
    &kNoKind, &kRammerKind, &kBiterKind, &kCirclerKind, &kShooterKind, &kTeleporterKind,
};
static_assert(std::size(kKinds) == kEnemyTypes + 1, "one row for each EnemyType");

}  // namespace

const EnemyKind& KindOf(int type) { return *kKinds[IsEnemyType(type) ? type : 0]; }

int16_t DrawHp(Game& game, const EnemyKind& kind) {
  if (kind.HpChoices == 0) return kind.HpBase;
  return I16(game.RandomBelow(kind.HpChoices) + kind.HpBase);
}

}  // namespace veld
