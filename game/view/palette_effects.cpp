// Every colour effect of the game rewrites the hardware palette from the base
// palette, which no effect ever changes. The entries after the wall colour
// (the mark and frame colours) are left out of the dims, brightenings and
// pulses. None of these routines touches PaletteDirty: their callers set it.
#include <algorithm>
#include <cmath>

#include "game/core/arith.h"
#include "game/core/colours.h"
#include "game/core/game.h"
#include "platform/platform.h"

namespace veld {
namespace {

constexpr int kLastShaded = kWallColour;  // dims, brightenings and pulses stop here
constexpr int kLastEntry = kPaletteEntries - 1;

// Sets entries 0..last from the base palette, each component through f.
template <typename Component>
void SetShaded(Game& game, int last, Component f) {
  for (int i = 0; i <= last; ++i) {
    const PaletteEntry& e = game.PaletteTable[i];
    game.platform.screen.SetPalette(i, PackedColour(f(e.G), f(e.R), f(e.B)));
  }
}

}  // namespace

void Game::RestorePalette() {
  SetShaded(*this, kLastEntry, [](int c) { return c; });
}

void Game::DimPalette() {
  SetShaded(*this, kLastShaded, [](int c) { return c / 2; });
}

void Game::FlashHit() {
  for (int i = 0; i <= kLastEntry; ++i) {
    const PaletteEntry& e = PaletteTable[i];
    platform.screen.SetPalette(i, PackedColour(kFullComponent, e.R, e.B));
  }
}

void Game::FlashBright() {
  SetShaded(*this, kLastShaded, [](int c) { return std::min(kFullComponent, 2 * c); });
}

// A triangle wave between 50 and 100 per cent, each end held for two frames.
void Game::PulsePalette() {
  EffectState& s = Effects;
  if (!s.PulseStarted) {
    s.PulseStarted = true;
    s.PulseLevel = 70;
    s.PulseStep = 4;
  }
  s.PulseLevel += s.PulseStep;
  while (s.PulseLevel > 100 || s.PulseLevel < 50) {
    s.PulseStep = -s.PulseStep;
    s.PulseLevel += s.PulseStep;
  }
  const float level = s.PulseLevel;
  SetShaded(*this, kLastShaded, [level](int c) {
    return std::min(kFullComponent,
                    static_cast<int>(std::floor(static_cast<float>(c) * level / 100.0f)));
  });
}

// Green, red and blue of the wall colour each follow a sine of its own speed.
void Game::CycleColour13() {
  EffectState& s = Effects;
  AdvancePhase(s.Phase1, 3);
  AdvancePhase(s.Phase2, 5);
  AdvancePhase(s.Phase3, 7);
  auto component = [this](float phase) {
    return static_cast<int>(std::floor(6.5f * SinTable[Rounded(phase)])) + 9;
  };
  platform.screen.SetPalette(
      kWallColour, PackedColour(component(s.Phase1), component(s.Phase2), component(s.Phase3)));
}

}  // namespace veld
