// One title animation frame: clear the hidden page and draw the three panels.
#include <benchmark/benchmark.h>

#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "title/title.h"

namespace veld {
namespace {

void BM_TitleFrame(benchmark::State& state) {
  HeadlessHost host;
  Platform platform(host);
  platform.Reset();
  Title title(platform);
  title.StartUp();
  for (auto _ : state) {
    // As if the display had shown the last flip, so the frame never waits.
    platform.screen.MarkShown();
    title.DrawFrame();
    benchmark::DoNotOptimize(platform.screen.PageData(0));
  }
}
BENCHMARK(BM_TitleFrame);

}  // namespace
}  // namespace veld
