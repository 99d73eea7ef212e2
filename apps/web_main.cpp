// The page's module: all three programs on one platform, starting with the
// title and recorded as a demo from the start; the page calls in with keys
// and audio requests between waits, takes the demo so far, and hands over
// demos to play, which stop the programs' run.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "apps/demo_session.h"
#include "apps/programs.h"
#include "apps/scratch_game_dir.h"
#include "data/config.h"
#include "data/trig_tables.h"
#include "platform/demo/demo_player.h"
#include "platform/demo/demo_reader.h"
#include "platform/demo/demo_recorder.h"
#include "platform/demo/demo_writer.h"
#include "platform/host/web/web_host.h"
#include "platform/host/web/web_page.h"
#include "platform/host/web/web_playback.h"
#include "platform/language.h"
#include "platform/platform.h"
#include "platform/shell.h"

namespace {

// The page's run, recorded when its settings could be read at the start,
// and the text it has written.
veld::DemoRecorder* page_recorder = nullptr;
veld::DemoTextOutput page_demo;

// A demo the page handed over, to play once the run in progress has stopped.
struct AskedDemo {
  std::string name;
  std::string text;
};
std::optional<AskedDemo> asked_demo;
bool playing_demo = false;

}  // namespace

extern "C" {

// Where the page writes a keydown's `key` and `code` values (UTF-8, at
// most 63 bytes each, the code 64 bytes after the key) before it calls
// veld_web_key_down: a plain call, which a sleeping module can take.
EMSCRIPTEN_KEEPALIVE char* veld_web_key_buffer() {
  static char buffer[128];
  return buffer;
}

// A keydown on the page, from the key buffer: true when the programs take
// it. `repeat` is non-zero for the browser's repeat of a held key.
EMSCRIPTEN_KEEPALIVE int veld_web_key_down(int repeat) {
  veld::WebHost* host = veld::WebHost::Current();
  const char* buffer = veld_web_key_buffer();
  return host && host->KeyDown(buffer, buffer + 64, repeat != 0) ? 1 : 0;
}

// A touch button held (non-zero) or let go, by its id, with the key it
// gives in the key buffer's key: true when the programs get a key. It
// repeats while held, as a controller's inputs do.
EMSCRIPTEN_KEEPALIVE int veld_web_held_key(int id, int down) {
  veld::WebHost* host = veld::WebHost::Current();
  return host && host->HeldKey(id, veld_web_key_buffer(), down != 0) ? 1 : 0;
}

// A controller's button (a veld::PadButton) pressed (non-zero) or
// released: true when the programs get a key.
EMSCRIPTEN_KEEPALIVE int veld_web_pad_button(int button, int down) {
  veld::WebHost* host = veld::WebHost::Current();
  if (!host || button < 0 || button > static_cast<int>(veld::PadButton::Back)) return 0;
  return host->Button(static_cast<veld::PadButton>(button), down != 0) ? 1 : 0;
}

// The left stick's axis (0 across, 1 up and down) at `value`, -32768 to
// 32767 with up and left negative: true when the programs get a key.
EMSCRIPTEN_KEEPALIVE int veld_web_pad_axis(int axis, int value) {
  veld::WebHost* host = veld::WebHost::Current();
  const veld::PadAxis which = axis == 0   ? veld::PadAxis::LeftX
                              : axis == 1 ? veld::PadAxis::LeftY
                                          : veld::PadAxis::Other;
  return host && host->Axis(which, value) ? 1 : 0;
}

// Every held input is let go (the page went away, or a demo is to play).
EMSCRIPTEN_KEEPALIVE void veld_web_let_go() {
  if (veld::WebHost* host = veld::WebHost::Current()) host->LetGoOfAll();
}

// The page is hidden or has lost the focus (non-zero), or is back (zero).
EMSCRIPTEN_KEEPALIVE void veld_web_suspend(int suspended) {
  if (veld::WebHost* host = veld::WebHost::Current()) host->SetSuspended(suspended != 0);
}

// Web Audio asks for samples: the play ticks they hold are counted as they
// are rendered.
EMSCRIPTEN_KEEPALIVE float* veld_web_fill(int samples) {
  veld::WebHost* host = veld::WebHost::Current();
  return host ? host->Fill(samples) : nullptr;
}

// Whether anything plays (the page rests the audio through silences).
EMSCRIPTEN_KEEPALIVE int veld_web_playing() {
  veld::WebHost* host = veld::WebHost::Current();
  return host && host->Playing() ? 1 : 0;
}

// The rows of the text layer that show something, UTF-8 (for the page's
// tests: what the screen says, not how it looks).
EMSCRIPTEN_KEEPALIVE const char* veld_web_text() {
  veld::WebHost* host = veld::WebHost::Current();
  return host ? host->TextLines().c_str() : "";
}

// The sine and cosine tables' digest in hexadecimal (for the page's tests:
// the browser build must hold the same bits as the native one).
EMSCRIPTEN_KEEPALIVE const char* veld_web_trig_digest() {
  static char hex[17];
  veld::TrigTables tables;
  veld::BuildTrigTables(tables);
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(veld::TrigTablesDigest(tables)));
  return hex;
}

// The demo of the page's run so far, as its file's text; empty when the
// run is not recorded (its settings could not be read).
EMSCRIPTEN_KEEPALIVE const char* veld_web_demo() {
  static std::string text;
  text = page_recorder ? page_demo.Text() + page_recorder->SoFarRest() : std::string();
  return text.c_str();
}

// A demo to play, the file's bytes under its name: the run in progress (the
// game's or another playback) stops at its next call.
EMSCRIPTEN_KEEPALIVE void veld_web_play_demo(const char* name, const char* bytes, int size) {
  asked_demo = AskedDemo{name, std::string(bytes, static_cast<size_t>(std::max(size, 0)))};
  if (veld::WebHost* host = veld::WebHost::Current()) host->AskStop();
}

// Esc or the page's button: the playback stops at its next call.
EMSCRIPTEN_KEEPALIVE void veld_web_stop_demo() {
  veld::WebHost* host = veld::WebHost::Current();
  if (host && playing_demo) host->AskStop();
}

}  // extern "C"

namespace {

veld::Language PageLanguage() {
  // The page sets VELD_LANG before the module starts: the language chosen
  // with its switch, or else the browser's (Japanese or English). Only it
  // counts: the module's locale variables are made up by its runtime.
  veld::LanguageSources sources;
  sources.veld_lang = std::getenv("VELD_LANG");
  return veld::ChooseLanguage(sources).language;
}

// The programs from the title, recorded from the start, until the chain
// ends or a demo is to play.
void RunGame(veld::WebHost& host) {
  host.RestoreSettings();  // the recording's header holds the player's settings
  const veld::Language language = PageLanguage();
  std::string error;
  std::optional<veld::DemoHeader> header = veld::RecordingHeader(
      veld::WebHost::kGameDir, host.TimeOfDayCentis(), veld::kTitleProgram, language, error);
  // The page's calls may come after the run: these stay.
  static std::optional<veld::DemoRecorder> recorder;
  if (header) {
    recorder.emplace(host, *header, page_demo);
    page_recorder = &*recorder;
  } else {
    std::fprintf(stderr, "no demo is recorded: %s\n", error.c_str());
  }
  static veld::Platform platform(recorder ? static_cast<veld::Host&>(*recorder) : host);
  platform.language = language;
  platform.system.SetDirectory(veld::WebHost::kGameDir);
  veld::ShellResult result = veld::RunShell(platform, veld::AllPrograms(), veld::kTitleProgram,
                                            recorder ? &*recorder : nullptr);
  if (recorder) recorder->Finish(result);
  if (host.StopAsked())
    host.Halt();  // for a playback: the page is not told the game ended
  else
    host.Finish(result);
}

// One playback and what lives on after it: the page asks its text. The
// demo's text was checked whole before.
struct Playback {
  Playback(veld::WebHost& host, std::string demo_text, const std::string& name)
      : text(std::move(demo_text)),
        source(text),
        reader(source, veld::AllPrograms()),
        machine(host),
        player(reader, name, machine),
        platform(player) {}
  std::string text;
  veld::DemoTextSource source;
  veld::DemoReader reader;
  veld::WebPlayback machine;
  veld::DemoPlayer player;
  veld::Platform platform;
};

std::string Seconds(uint64_t ticks) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s",
                static_cast<double>(ticks) / veld::kDemoTicksPerSecond);
  return text;
}

// What the page shows at a playback's end, and the outcome (web_page.h).
std::pair<std::string, int> PlaybackReport(veld::DemoPlayer& player,
                                           const veld::ShellResult& result,
                                           const std::string& name) {
  const veld::DemoPlayer::Outcome outcome = player.Finish(result);
  const std::string checked = std::to_string(player.Checksums()) + " checksums equal";
  switch (outcome) {
    case veld::DemoPlayer::Outcome::Matched:
      return {name + ": played to its end (" + Seconds(player.PlayTicks()) + "), " + checked, 1};
    case veld::DemoPlayer::Outcome::Diverged: return {player.Divergence(), 0};
    case veld::DemoPlayer::Outcome::Stopped:
      return {name + ": stopped at " + Seconds(player.PlayTicks()) + ", " + checked + " so far", 2};
  }
  return {player.Divergence(), 0};
}

// Plays the demo in a scratch copy of the settings, so the page's stored
// VELDRAKE.CFG stays as it was, and tells the page how it went.
void PlayDemo(veld::WebHost& host, const AskedDemo& asked) {
  static std::unique_ptr<Playback> playback;  // the page may ask its text afterwards
  std::string error;
  std::optional<veld::DemoHeader> header = veld::CheckDemo(asked.text, asked.name, error);
  std::unique_ptr<veld::ScratchGameDir> scratch =
      header ? veld::ScratchGameDir::Make(veld::WebHost::kGameDir, *header, error) : nullptr;
  if (!scratch) {
    veld_web_demo_done(error.c_str(), 0);
    return;
  }
  playback = std::make_unique<Playback>(host, asked.text, asked.name);
  veld::Platform& platform = playback->platform;
  platform.language = header->language;
  platform.system.SetDirectory(scratch->Path());
  playing_demo = true;
  veld::ShellResult result =
      veld::RunShell(platform, veld::AllPrograms(), header->program, &playback->player);
  playing_demo = false;
  const auto [said, outcome] = PlaybackReport(playback->player, result, asked.name);
  veld_web_demo_done(said.c_str(), outcome);
}

}  // namespace

int main() {
  try {
    static veld::WebHost host;  // the page calls in between the waits
    RunGame(host);
    // Then demos, one after another, as the page hands them over.
    for (;;) {
      while (!asked_demo) veld_web_wait(-1);
      const AskedDemo asked = std::move(*asked_demo);
      asked_demo.reset();
      host.ClearStop();
      PlayDemo(host, asked);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "VELDRAKE: %s\n", e.what());
    return 1;
  }
  return 0;
}
