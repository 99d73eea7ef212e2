// The radar as a frame draws it once the map and the radar are found: walls
// of the three nearest rings, the pulse, the cross and six enemies.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/core/game.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"

namespace veld {
namespace {

void BM_DrawRadar(benchmark::State& state) {
  HeadlessHost host;
  Platform platform(host);
  auto game = std::make_unique<Game>(platform);
  Game& g = *game;
  g.BuildTables();
  g.MakeMaze(g.MazeGrid, 3, 3);
  g.HasMap = 1;
  g.HasRadar = 1;
  // The middle of cell (3, 3), facing +y: the vertices are the lattice less
  // the offset inside the cell.
  g.PlayerX = 350;
  g.PlayerY = 350;
  for (int n = 0; n < kViewVertices; ++n) {
    g.ViewVertices.X[n] = static_cast<int16_t>(g.RotatedLattice[0][n].rx - 50);
    g.ViewVertices.Y[n] = static_cast<int16_t>(g.RotatedLattice[0][n].ry - 50);
  }
  for (int e = 0; e < 6; ++e) {
    const int i = g.DrawList.Append();
    g.DrawList.Kind[i] = 3;
    g.DrawList.ViewX[i] = static_cast<int16_t>(-150 + 60 * e);
    g.DrawList.ViewY[i] = static_cast<int16_t>(40 + 25 * e);
  }
  int step = 0;
  for (auto _ : state) {
    g.Bgm.MusicStep = step;
    g.DrawRadar();
    benchmark::DoNotOptimize(platform.screen.PageData(0));
    step = (step + 1) % 1279;
  }
}
BENCHMARK(BM_DrawRadar)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veld
