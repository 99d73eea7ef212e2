// The browser test's replay module: the same programs, built by the same
// compiler with the same options as the page, on the headless host, so a
// key script runs in the browser's WebAssembly under a virtual clock. The
// test reads tests/replays/*.replay, hands over its keys and checkpoints,
// and compares what comes back with the *.expected recordings of the native
// build: the same hash of the shown screen and the same text layer at every
// checkpoint. At each checkpoint the module also composes the screen the
// page's way (canvas byte order) and without SIMD, which must give the same
// pixels as the hashed picture.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "apps/programs.h"
#include "platform/compose.h"
#include "platform/host/common/text_output.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "tests/support/replay_checkpoint.h"

namespace veld {
namespace {

struct Keys {
  double at;
  std::string text;
};
std::vector<Keys> keys;
std::vector<double> checks;
std::string result;
int compose_mismatches = 0;

// The canvas's words (bytes R, G, B, A) of one 0xAARRGGBB word.
uint32_t CanvasOf(uint32_t argb) {
  return (argb & 0xFF00FF00u) | (argb >> 16 & 0xFFu) | (argb & 0xFFu) << 16;
}

// The page's compose and the portable one against the picture hashed.
void CompareComposes(const Screen& screen, const std::vector<uint32_t>& argb) {
  std::vector<uint32_t> canvas(Screen::kPageSize), portable(Screen::kPageSize);
  ComposeCanvasWords(screen, canvas.data());
  ComposeRgbaPortable(screen, portable.data());
  for (size_t i = 0; i < argb.size(); ++i) {
    if (canvas[i] != CanvasOf(argb[i]) || portable[i] != argb[i]) {
      ++compose_mismatches;
      return;
    }
  }
}

// A checkpoint as the native replays record it, the composes compared on
// the way.
std::string Checkpoint(double t, const Screen& screen) {
  std::vector<uint32_t> argb(Screen::kPageSize);
  ComposeRgba(screen, argb.data());
  CompareComposes(screen, argb);
  return test::Checkpoint(t, screen, test::PictureHash(argb));
}

void WriteFile(const std::string& path, const std::string& contents) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(contents.data(), 1, contents.size(), f);
    std::fclose(f);
  }
}

}  // namespace
}  // namespace veld

extern "C" {

// Shift-JIS keys delivered at virtual time `at`, one key per character.
EMSCRIPTEN_KEEPALIVE void veld_replay_key(double at, const char* text) {
  veld::keys.push_back({at, text});
}

EMSCRIPTEN_KEEPALIVE void veld_replay_check(double at) { veld::checks.push_back(at); }

// Plays the title with the keys so far from the clock (hundredths since
// midnight) and VELDRAKE.CFG's contents, until half a second after the last
// checkpoint; the checkpoints seen, in the recordings' form.
EMSCRIPTEN_KEEPALIVE const char* veld_replay_run(int clock_centis, const char* config) {
  using namespace veld;
  veld::WriteFile("/game/VELDRAKE.CFG", config);
  HeadlessHost host(clock_centis);
  Platform platform(host);
  platform.system.SetDirectory("/game");
  for (const Keys& k : keys) host.AddKeys(k.at, k.text);
  result.clear();
  for (double t : checks)
    host.AddAction(t, [t](Platform& p) { result += Checkpoint(t, p.screen); });
  host.SetTimeLimit(checks.empty() ? 1 : checks.back() + 0.5);
  RunShell(platform, AllPrograms(), "VELDOPEN");
  keys.clear();
  checks.clear();
  return result.c_str();
}

// Checkpoints so far at which the composes differed.
EMSCRIPTEN_KEEPALIVE int veld_replay_compose_mismatches() { return veld::compose_mismatches; }

}  // extern "C"

int main() { return 0; }
