// The sound effects as the tone lists they queue: how many tones, the first
// and the last at the generator's values, and how many random numbers each
// draws (one too many or too few would shift every later draw of a floor).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/core/game.h"
#include "platform/platform.h"
#include "tests/game/game_rig.h"

namespace veld {
namespace {

using test::GameRig;

// Ticks hold what TicksOf returns, so a tone compares directly with the duration of a queue entry.
struct Tone {
  int frequency;
  uint32_t ticks;  // play ticks
};

// Play ticks of a PlayTone duration: 22 note ticks a unit, rounded, and half
// as much again.
uint32_t TicksOf(double duration) {
  // Rounding comes before the half is added, and the order shows in short tones: 0.069 gives
  // 1.518, rounded to 2, then 3 ticks, while 0.05 gives 1.1, rounded to 1.
  const auto n = static_cast<uint32_t>(std::nearbyint(duration * 22));
  // Integer division drops the odd half: 3 note ticks become 4, and a single one stays 1.
  return n + n / 2;
}

// floor(R * n) with R the k-th value (1-based) after Randomize(seed).
int Draw(double seed, int k, int n) {
  // A new System for each call means the k-th value depends on the seed and k alone, not on
  // earlier calls.
  System reference(nullptr);
  reference.Randomize(seed);
  float r = 0;
  for (int i = 0; i < k; ++i) r = reference.Random();
  // The product is taken in float before the floor; a double product could round to a different
  // whole number at a boundary.
  return static_cast<int>(std::floor(r * static_cast<float>(n)));
}

// One row describes one effect with its arguments bound in; both tests below run the whole table,
// so a new row extends both.
struct SoundCase {
  const char* name;
  std::function<void(Game&)> play;
  int tones;
  // In the table this is either 0 or equal to the tone count: an effect draws one number per tone
  // or none.
  int draws;
  // First and last tone; d(k, n) is floor(R * n) for the k-th draw.
  std::function<Tone(std::function<int(int, int)> d)> first;
  // The row's draw count is passed in as well, so d(draws, n) names the number behind the last
  // tone.
  std::function<Tone(std::function<int(int, int)> d, int draws)> last;
};

const SoundCase kSounds[] = {
    {"EnemyHitSound 1", [](Game& g) { g.EnemyHitSound(1); }, 88, 0,
     [](auto) {
       return Tone{58, TicksOf(0.05)};
     },
     [](auto, int) {
       return Tone{16 + 838, TicksOf(0.05)};
     }},
    {"EnemyHitSound 2", [](Game& g) { g.EnemyHitSound(2); }, 57, 0,
     [](auto) {
       return Tone{8838, TicksOf(0.05)};
     },
     [](auto, int) {
       return Tone{754 + 58, TicksOf(0.05)};
     }},
    {"EnemyHitSound 3", [](Game& g) { g.EnemyHitSound(3); }, 87, 87,
     [](auto d) {
       return Tone{d(1, 800) + 38, TicksOf(0.05)};
     },
     [](auto d, int n) {
       // The multiplier differs from the first tone's 800, so the result runs from 838 to 1837.
       return Tone{d(n, 1000) + 38 + 800, TicksOf(0.05)};
     }},
    {"EnemyHitSound 4", [](Game& g) { g.EnemyHitSound(4); }, 18, 18,
     [](auto d) {
       return Tone{d(1, 800) + 38, TicksOf(0.05)};
     },
     [](auto d, int n) {
       // The last tone is also longer: 0.09 makes 3 ticks against 1 for 0.05.
       return Tone{d(n, 800) + 38 + 200 + 40, TicksOf(0.09)};
     }},
    {"EnemyHitSound 5", [](Game& g) { g.EnemyHitSound(5); }, 17, 17,
     [](auto d) {
       return Tone{d(1, 300) + 38, TicksOf(0.146)};
     },
     [](auto d, int n) {
       // The fixed part comes to 520, giving 520 to 919 for draws of 0 to 399.
       return Tone{d(n, 400) + 880 - 360, TicksOf(0.069)};
     }},
    {"HitRattle 3", [](Game& g) { g.HitRattle(3); }, 2, 2,
     [](auto d) {
       return Tone{d(1, 600) + 38, TicksOf(0.11)};
     },
     [](auto d, int n) {
       return Tone{d(n, 600) + 38, TicksOf(0.11)};
     }},
    {"DeathRattle 3", [](Game& g) { g.DeathRattle(3); }, 3, 3,
     [](auto d) {
       return Tone{d(1, 200) + 38, TicksOf(0.08)};
     },
     [](auto d, int n) {
       return Tone{d(n, 200) + 38, TicksOf(0.08)};
     }},
    {"PlayerHurtSound", [](Game& g) { g.PlayerHurtSound(); }, 19, 19,
     [](auto d) {
       return Tone{d(1, 1000) + 1138, TicksOf(0.05)};
     },
     [](auto d, int n) {
       // The offset has fallen from 1138 to 58 by the last tone, so a draw of 0 gives 58.
       return Tone{d(n, 1000) + 1138 - 1080, TicksOf(0.14)};
     }},
    {"FireSound 1", [](Game& g) { g.FireSound(1); }, 72, 0,
     [](auto) {
       return Tone{300, TicksOf(0.05)};
     },
     [](auto, int) {
       return Tone{8100, TicksOf(0.05)};
     }},
    {"FireSound 2", [](Game& g) { g.FireSound(2); }, 16, 16,
     [](auto d) {
       return Tone{d(1, 800) + 238, TicksOf(0.05)};
     },
     [](auto d, int n) {
       return Tone{d(n, 800) + 238 + 150, TicksOf(0.05)};
     }},
    {"FireSound 3", [](Game& g) { g.FireSound(3); }, 76, 76,
     [](auto d) {
       return Tone{d(1, 800) + 2238 + 1200, TicksOf(0.05)};
     },
     [](auto d, int n) {
       return Tone{d(n, 800) + 2238, TicksOf(0.05)};
     }},
    {"BlastSound", [](Game& g) { g.BlastSound(); }, 207, 207,
     [](auto d) {
       return Tone{d(1, 2000) + 38 + 1800, TicksOf(0.05)};
     },
     [](auto d, int n) {
       return Tone{d(n, 2100) + 38, TicksOf(0.05)};
     }},
    {"HealthPickupSound", [](Game& g) { g.HealthPickupSound(); }, 82, 0,
     [](auto) {
       return Tone{300, TicksOf(0.05)};
     },
     [](auto, int) {
       return Tone{2100, TicksOf(0.05)};
     }},
    {"ItemPickupSound", [](Game& g) { g.ItemPickupSound(); }, 63, 63,
     [](auto d) {
       return Tone{38 + d(1, 800) + 3000, TicksOf(0.05)};
     },
     [](auto d, int n) {
       return Tone{38 + d(n, 800), TicksOf(0.05)};
     }},
};

TEST(SoundEffects, ToneListsAndRandomDraws) {
  constexpr double kSeed = 77;
  for (const SoundCase& c : kSounds) {
    SCOPED_TRACE(c.name);
    // A new rig for each row keeps the generator's starting state equal to that of the reference
    // System, which Randomize alone would not ensure.
    GameRig rig;
    std::vector<Tone> tones;
    // The observer must be in place before the effect plays, and entries not marked as counted are
    // left out of the list.
    rig.platform.music.SetQueueObserver([&](const QueueEntry& e) {
      if (e.counted) tones.push_back({e.frequency, e.duration});
    });
    rig.platform.system.Randomize(kSeed);
    c.play(*rig.game);

    // This has to stop the test on a mismatch, because front() and back() below need a list that
    // is not empty.
    ASSERT_EQ(static_cast<int>(tones.size()), c.tones);
    System reference(nullptr);
    reference.Randomize(kSeed);
    // Replaying the expected number of draws and comparing generator states catches a surplus or
    // missing draw even when the tones agree.
    for (int i = 0; i < c.draws; ++i) reference.Random();
    EXPECT_EQ(rig.platform.system.Seed(), reference.Seed()) << "not " << c.draws << " draws";

    auto d = [&](int k, int n) { return Draw(kSeed, k, n); };
    const Tone first = c.first(d), last = c.last(d, c.draws);
    EXPECT_EQ(tones.front().frequency, first.frequency);
    EXPECT_EQ(tones.front().ticks, first.ticks);
    EXPECT_EQ(tones.back().frequency, last.frequency);
    EXPECT_EQ(tones.back().ticks, last.ticks);
  }
}

TEST(SoundEffects, NoToneIsBelowThirtyEightHertz) {
  GameRig rig;
  // Starts far above the frequencies in the table, so the first counted tone replaces it.
  int lowest = 1 << 30;
  rig.platform.music.SetQueueObserver([&](const QueueEntry& e) {
    if (e.counted) lowest = std::min(lowest, e.frequency);
  });
  for (int seed = 0; seed < 8; ++seed) {
    // Seeded once per round, not per effect: each effect goes on from where the previous one left
    // the generator, so it meets other numbers than in the test above.
    rig.platform.system.Randomize(seed);
    for (const SoundCase& c : kSounds) c.play(*rig.game);
  }
  // Covers the tones between first and last too, which the table does not state. A draw of 0 in a
  // row such as DeathRattle 3 gives exactly 38, so the bound is inclusive.
  EXPECT_GE(lowest, 38);
}

}  // namespace
}  // namespace veld
