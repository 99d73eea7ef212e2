// The screen's costs: presenting a refresh (page through the palette, text
// over it), a full-screen flood fill, a wall's fill and the window's scaling,
// against a plain copy of one presented frame's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/compose.h"
#include "platform/picture_scale.h"
#include "platform/screen.h"
#include "platform/sjis.h"

namespace veld {
namespace {

constexpr size_t kFrameBytes = size_t(Screen::kPageSize) * 4;

void BM_Memcpy1MB(benchmark::State& state) {
  std::vector<uint8_t> from(kFrameBytes, 1), to(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_Memcpy1MB);

// A game-like screen: every colour on the page, a custom palette, and the
// status frames' worth of half- and full-width text.
std::unique_ptr<Screen> BusyScreen() {
  auto screen = std::make_unique<Screen>();
  for (int i = 0; i < 16; ++i) screen->SetPalette(i, (i * 273) & 0xFFF);
  for (int y = 0; y < Screen::kHeight; y += 25) {
    for (int x = 0; x < Screen::kWidth; x += 40) {
      screen->FillBox(At(float(x), float(y)), Step(39, 24), (x / 40 + y / 25) & 15);
    }
  }
  const std::string frame = Sjis("#   [４]←△→[６]   #");
  const std::string line = Sjis("<< [e]- 終了　[p]- 休止　[s]- 設定変更 >>");
  for (int row = 4; row <= 18; ++row) {
    screen->SetTextColour(row & 7);
    screen->LocateText(row, 5);
    screen->PrintText(frame, false);
    screen->LocateText(row, 55);
    screen->PrintText(frame, false);
  }
  screen->LocateText(25, 21);
  screen->PrintText(line, false);
  return screen;
}

void BM_Present(benchmark::State& state) {
  const auto screen = BusyScreen();
  std::vector<uint32_t> out(Screen::kPageSize);
  for (auto _ : state) {
    ComposeRgba(*screen, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond);

void BM_PaintArea(benchmark::State& state) {
  auto screen = std::make_unique<Screen>();
  // Two rows: blue and red dots on alternate rows.
  const std::string tile = {'\xAA', '\0', '\0', '\0', '\0', '\x55', '\0', '\0'};
  for (auto _ : state) {
    screen->PaintArea(At(320, 200), tile, 15);
    benchmark::DoNotOptimize(screen->PageData(0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintArea)->Unit(benchmark::kMicrosecond);

// A wall's face as the view paints it: a trapezoid between two sloping
// outlines, clipped to a span of columns, filled from the horizon.
void BM_PaintWall(benchmark::State& state) {
  auto screen = std::make_unique<Screen>();
  const std::string tile = {'\xAA', '\0', '\xAA', '\xAA', '\x55', '\0', '\x55', '\x55'};
  screen->SetViewport(220, 100, 420, 299, 0, 15);
  screen->SetViewport(260, 100, 380, 299, std::nullopt, std::nullopt);
  for (auto _ : state) {
    screen->DrawLine(At(250, 130), At(390, 170), 1);
    screen->DrawLine(At(250, 270), At(390, 230), 1);
    screen->PaintArea(At(320, 199), tile, 1);
    benchmark::DoNotOptimize(screen->PageData(0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintWall)->Unit(benchmark::kMicrosecond);

// The window's picture scaled on the CPU for a software renderer: the 4:3
// picture in the default 1280 x 800 window, and full screen at 1920 x 1080
// in 16:10 and in 4:3.
void BM_ScaleWindow(benchmark::State& state) {
  const auto screen = BusyScreen();
  std::vector<uint32_t> picture(Screen::kPageSize);
  ComposeRgba(*screen, picture.data());
  const int w = int(state.range(0)), h = int(state.range(1));
  PictureScaler scaler;
  scaler.SetSize(w, h);
  std::vector<uint32_t> out(size_t(w) * size_t(h));
  for (auto _ : state) {
    scaler.Scale(picture.data(), out.data(), w);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScaleWindow)
    ->Args({1067, 800})
    ->Args({1728, 1080})
    ->Args({1440, 1080})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veld
