// The moving walls of the last floors: on floors 5 and 6 every wall top rises
// and falls together; on floor 7 every lattice corner wobbles on its own.
// Both fill ViewVertices as the flat routine does, from the same lattice.
#include <cmath>

#include "game/core/arith.h"
#include "game/core/game.h"

namespace veld {

void Game::WaveVertices() {
  EffectState& s = Effects;
  if (!s.WaveStarted) {
    s.WaveStarted = true;
    s.WavePhase = 0;
  }
  LevelViewVertices(Rounded(60.0f + 10.0f * SinTable[Rounded(s.WavePhase)]));
  AdvancePhase(s.WavePhase, 10);
}

void Game::SwirlVertices() {
  EffectState& s = Effects;
  if (!s.SwirlStarted) {
    s.SwirlStarted = true;
    s.WavePhase = 0;
    s.SwirlPhase = 45;
  }
  const CellOffset o = ViewerOffset();
  const auto& lattice = RotatedLattice[o.k];
  for (int n = 0; n < kViewVertices; ++n) {
    const float sw = SinTable[Rounded(s.WavePhase)];
    const float cv = CosTable[Rounded(s.SwirlPhase)];
    ViewVertices.X[n] =
        Rounded(static_cast<float>(lattice[n].rx) + 3.0f * sw - static_cast<float>(o.ox));
    ViewVertices.Y[n] =
        Rounded(static_cast<float>(lattice[n].ry) + 3.0f * cv - static_cast<float>(o.oy));
    ViewVertices.Top[n] = Rounded(60.0f + 10.0f * std::fabs(sw));
    ViewVertices.Bottom[n] = Rounded(10.0f * std::fabs(cv));
    AdvancePhase(s.WavePhase, 22);
    AdvancePhase(s.SwirlPhase, 20);
  }
}

}  // namespace veld
