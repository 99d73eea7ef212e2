// The first-person view of one frame: down a corridor that stays open to the
// seventh ring, six enemies in it, in paint style (floor tiled, faces
// filled) and in wireframe.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/core/game.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"

namespace veld {
namespace {

// Images of mixed colours with a transparent margin, as enemies have.
void DecodeSprites(Game& g) {
  for (int n = 1; n <= kSprites; ++n) {
    std::string line;
    for (int k = 0; k < kSpriteDigits; ++k)
      line += (k % 9 == 0 || k % 9 == 8) ? '0' : "0123456789ABCDEF"[(n * 7 + k * 3) % 16];
    g.DecodeSpriteLine(n, line);
  }
}

// Column 3 walled on both sides, with side openings every other cell; the
// viewer in cell (3, 0) looking along it.
void CorridorView(Game& g, int wall_mode) {
  g.BuildTables();
  DecodeSprites(g);
  for (int gy = 1; gy <= 13; gy += 2) {
    if (gy % 4 == 1) g.MazeGrid.Set(6, gy, 1);
    g.MazeGrid.Set(8, gy, 1);
  }
  for (int gy = 0; gy <= 14; ++gy) g.MazeGrid.Set(4, gy, 1);
  g.WallMode = static_cast<int16_t>(wall_mode);
  g.Floor = 1;
  g.EyeHeight = 20;
  g.PlayerX = 350;
  g.PlayerY = 50;
  g.PlayerHeading = 0;
  g.UpdateViewVertices();
  const int sprites[6][5] = {{340, 150, -1, 26, 1},  {365, 220, 0, 30, 31},
                             {330, 290, 12, 26, 61}, {360, 360, -3, 32, 73},
                             {350, 420, 0, 36, 101}, {345, 120, -2, 20, 89}};
  for (const auto& s : sprites) {
    const int i = g.DrawList.Append();
    g.DrawList.X[i] = static_cast<int16_t>(s[0]);
    g.DrawList.Y[i] = static_cast<int16_t>(s[1]);
    g.DrawList.Lift[i] = static_cast<int16_t>(s[2]);
    g.DrawList.Height[i] = static_cast<int16_t>(s[3]);
    g.DrawList.Sprite[i] = static_cast<int16_t>(s[4]);
    g.DrawList.Kind[i] = 3;
  }
}

void DrawViewLoop(benchmark::State& state, int wall_mode) {
  HeadlessHost host;
  Platform platform(host);
  auto game = std::make_unique<Game>(platform);
  CorridorView(*game, wall_mode);
  for (auto _ : state) {
    game->DrawView();
    benchmark::DoNotOptimize(platform.screen.PageData(0));
  }
  state.counters["deepest_ring"] = game->DeepestRing;
  state.counters["spans"] = game->SpanList.Count;
}

void BM_DrawViewPaint(benchmark::State& state) { DrawViewLoop(state, 1); }
BENCHMARK(BM_DrawViewPaint)->Unit(benchmark::kMicrosecond);

void BM_DrawViewWire(benchmark::State& state) { DrawViewLoop(state, 13); }
BENCHMARK(BM_DrawViewWire)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veld
