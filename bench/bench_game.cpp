// The game's start-up once the files are read (tables, sprite decoding, sine
// and cosine, palette, lattice), and the making of one floor's maze.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/game.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"

namespace veld {
namespace {

// 135 sprite lines of mixed digits, as the sprite file holds them.
std::vector<std::string> SpriteLines() {
  std::vector<std::string> lines;
  for (int n = 1; n <= kSprites; ++n) {
    std::string line;
    for (int k = 0; k < kSpriteDigits; ++k) line += "0123456789ABCDEF"[(n * 7 + k * 3) % 16];
    lines.push_back(line);
  }
  return lines;
}

void BM_StartUp(benchmark::State& state) {
  HeadlessHost host;
  Platform platform(host);
  const std::vector<std::string> lines = SpriteLines();
  for (auto _ : state) {
    auto game = std::make_unique<Game>(platform);
    for (int n = 1; n <= kSprites; ++n) game->DecodeSpriteLine(n, lines[n - 1]);
    game->BuildTables();
    benchmark::DoNotOptimize(game->RotatedLattice[23][99]);
  }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMicrosecond);

void BM_MakeMaze(benchmark::State& state) {
  HeadlessHost host;
  Platform platform(host);
  auto game = std::make_unique<Game>(platform);
  int start = 0;
  for (auto _ : state) {
    CellXY goal = game->MakeMaze(game->MazeGrid, static_cast<int16_t>(start % 7),
                                 static_cast<int16_t>(start / 7));
    benchmark::DoNotOptimize(goal);
    start = (start + 1) % 49;
  }
}
BENCHMARK(BM_MakeMaze)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veld
