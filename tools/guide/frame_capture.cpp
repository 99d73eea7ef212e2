/*
 * Replays a recorded demo without a display and returns a copy of the screen as it stood at a
 * given second, with the demo's language. The demo's header configures the host and platform and
 * picks the program to run. Snapshot must hook into the host before the run starts, since the run
 * itself fills it; the frame is collected afterwards, once errors and divergence have been ruled
 * out.
 */
#include "tools/guide/frame_capture.h"

#include <stdexcept>

#include "apps/demo_session.h"
#include "apps/programs.h"
#include "apps/scratch_game_dir.h"
#include "platform/demo/demo_player.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/headless_playback.h"
#include "platform/platform.h"

namespace veld::guide {
namespace {

// Keeps the screen of the last refresh before the moment: between two
// refreshes the display still shows that one.
class Snapshot {
 public:
  // The callbacks hold this object's address, so it must stay in place until the run ends.
  Snapshot(HeadlessHost& host, double seconds) : tick_(HeadlessHost::TicksOf(seconds)) {
    host.SetRefreshHook([this, &host](Platform& p) {
      // Each refresh replaces the previous copy; one exactly on the tick is not counted.
      if (host.PlayTicks() < tick_) shown_ = std::make_unique<Screen>(p.screen);
    });
    host.AddAction(seconds, [this](Platform& p) {
      taken_ = shown_ ? std::move(shown_) : std::make_unique<Screen>(p.screen);
    });
    // The run stops just after the moment.
    host.SetTimeLimit(seconds + 0.1);
  }
  std::unique_ptr<Screen> Taken() { return std::move(taken_); }

 private:
  uint64_t tick_;
  std::unique_ptr<Screen> shown_, taken_;
};

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

}  // namespace

Frame CaptureFrame(const std::filesystem::path& demo, double seconds,
                   const std::filesystem::path& game_dir) {
  std::string error;
  std::unique_ptr<DemoFile> file = DemoFile::Open(demo, error);
  // Skipping this step when the demo did not open keeps that first message in error for the throw
  // below.
  std::unique_ptr<ScratchGameDir> scratch =
      file ? ScratchGameDir::Make(game_dir, file->Header(), error) : nullptr;
  if (!scratch) throw std::runtime_error(error);
  const DemoHeader& header = file->Header();
  HeadlessHost host(header.clock_centis);
  HeadlessPlayback machine(host);
  DemoPlayer player(file->Reader(), demo.string(), machine);
  Platform platform(player);
  platform.language = header.language;
  platform.system.SetDirectory(scratch->Path());
  Snapshot snapshot(host, seconds);

  std::string escaped;
  const ShellResult result =
      RunShellGuarded(platform, AllPrograms(), header.program, &player, escaped);
  if (!escaped.empty()) throw std::runtime_error(escaped);
  if (player.Finish(result) == DemoPlayer::Outcome::Diverged)
    throw std::runtime_error(player.Divergence());
  Frame frame{snapshot.Taken(), header.language};
  // The screen is null when the run ended before the timed action fired.
  if (!frame.screen)
    throw std::runtime_error(demo.string() + ": the demo ends before " + Seconds(seconds));
  return frame;
}

}  // namespace veld::guide
