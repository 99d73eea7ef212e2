// The libretro core's costs: one frame (retro_run's work: ten play ticks,
// the programs' frame, the composed picture), against BM_FrameStep and
// against the same 50 s of play on the headless host composing each changed
// picture at its refresh and rendering the voice tick by tick, as a window
// does (BM_HeadlessFrames); and its
// save states, the demo of the run so far: their size for a 10- and a
// 60-minute run, and the time to load one (an unseen playback to its end).
#ifdef VELD_LIBRETRO
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/libretro_session.h"
#include "apps/programs.h"
#include "platform/compose.h"
#include "platform/host/common/picture_state.h"
#include "platform/host/common/voice.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// A game folder of the build's data files with the shipped settings.
struct GameFolder {
  test::TempDir dir{"bench-core"};
  GameFolder() {
    for (const auto& entry : fs::directory_iterator(VELD_GAME_DIR)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("VELD") && name.find('.') != std::string::npos && name != "VELDRAKE.CFG")
        fs::copy_file(entry.path(), dir / name);
    }
    dir.Put("VELDRAKE.CFG", "13\r\n0\r\n4\r\n0\r\n");
  }
};

// Play on floor 1: walk, turn and shoot, the same every run.
const char* KeyAt(uint64_t frame) {
  if (frame == 60) return " ";
  if (frame > 300 && frame % 45 == 0) return " ";
  if (frame > 300 && frame % 90 < 40 && frame % 4 == 0) return "8";
  if (frame > 300 && frame % 90 == 75) return "4";
  return nullptr;
}

void PlayFrame(CoreSession& session, uint64_t frame) {
  if (const char* key = KeyAt(frame)) session.Host().QueueKey(key, false);
  session.RunFrame();
  session.Host().Frame().sound.clear();
}

std::unique_ptr<CoreSession> Played(const fs::path& dir, uint64_t frames) {
  std::string error;
  std::unique_ptr<CoreSession> session =
      CoreSession::Live(dir, "VELDOPEN", Language::English, error);
  for (uint64_t f = 0; f < frames && session && !session->Ended(); ++f) PlayFrame(*session, f);
  return session;
}

void BM_CoreFrame(benchmark::State& state) {
  GameFolder folder;
  std::unique_ptr<CoreSession> session = Played(folder.dir.Path(), 400);
  uint64_t frame = 400;
  for (auto _ : state) PlayFrame(*session, frame++);
  state.counters["ended"] = session->Ended();
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

constexpr uint64_t kFrames = 3000;

// The seconds of one frame.
benchmark::Counter PerFrame() {
  return benchmark::Counter(
      static_cast<double>(kFrames),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CoreFrames(benchmark::State& state) {
  GameFolder folder;
  for (auto _ : state) Played(folder.dir.Path(), kFrames);
  state.counters["per_frame"] = PerFrame();
}
BENCHMARK(BM_CoreFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeadlessFrames(benchmark::State& state) {
  GameFolder folder;
  std::vector<uint32_t> picture(Screen::kPageSize);
  for (auto _ : state) {
    HeadlessHost host;
    for (uint64_t f = 0; f < kFrames; ++f)
      if (const char* key = KeyAt(f)) host.AddKeys(static_cast<double>(f) / 60, key);
    PictureState shown;
    SquareVoice voice;
    float slice[SquareVoice::kSamplesPerTick];
    host.SetTickHook([&](Platform& p) {
      voice.Render(p.music.VoiceFrequency(), slice, SquareVoice::kSamplesPerTick);
      benchmark::DoNotOptimize(slice);
    });
    host.SetRefreshHook([&](Platform& p) {
      if (shown.Update(p.screen)) ComposeRgba(p.screen, picture.data());
    });
    host.SetTimeLimit(static_cast<double>(kFrames) / 60);
    Platform platform(host);
    platform.language = Language::English;
    platform.system.SetDirectory(folder.dir.Path());
    RunShell(platform, AllPrograms(), "VELDOPEN");
  }
  state.counters["per_frame"] = PerFrame();
}
BENCHMARK(BM_HeadlessFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CoreStateLoad(benchmark::State& state) {
  GameFolder folder;
  const uint64_t frames = static_cast<uint64_t>(state.range(0)) * 60 * 60;
  std::unique_ptr<CoreSession> session = Played(folder.dir.Path(), frames);
  const std::string saved = session->State().value_or("");
  session.reset();
  std::string error;
  for (auto _ : state) {
    std::unique_ptr<CoreSession> loaded = CoreSession::Resumed(folder.dir.Path(), saved, error);
    if (!loaded) state.SkipWithError(error.c_str());
  }
  state.counters["state_bytes"] = static_cast<double>(saved.size());
  state.counters["bytes_per_minute"] = static_cast<double>(saved.size()) / state.range(0);
}
BENCHMARK(BM_CoreStateLoad)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace veld
#endif
