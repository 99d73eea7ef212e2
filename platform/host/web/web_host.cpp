#include "platform/host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/host/common/text_output.h"
#include "platform/host/common/time_of_day.h"
#include "platform/host/web/web_keys.h"
#include "platform/host/web/web_page.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"

namespace veld {
namespace {

constexpr double kSaveCheckMs = 250;
// Ticks that move no music (none plays, or the audio brings them between
// the music's changes) change nothing the programs see, so a wait need not
// wake for them; it still comes back this soon for the programs' clock-of-
// day waits and polls of the keys.
constexpr double kIdleWaitMs = 50;

double Now() { return emscripten_get_now(); }

HeldInputs::Time HeldTime(double ms) { return HeldInputs::Time(std::llround(ms * 1000)); }
double Ms(HeldInputs::Time t) { return static_cast<double>(t.count()) / 1000; }

// The form of picture the page takes (see veld_web_indexed), which it may
// choose before the host exists.
bool indexed_pictures = false;

std::string ConfigPath(const char* dir) { return std::string(dir) + "/VELDRAKE.CFG"; }

}  // namespace

WebHost* WebHost::current_ = nullptr;

WebHost::WebHost()
    : store_(ConfigPath(kGameDir), ConfigPath(kSavedDir), [] { veld_web_persist(); }) {
  current_ = this;
  display_.SetIndexed(indexed_pictures);
}

WebHost::~WebHost() { current_ = nullptr; }

void WebHost::Attach(Platform& platform) {
  platform_ = &platform;
  ticker_ = std::make_unique<WebTicker>(platform.music);
  RestoreSettings();
  awake_since_ = Now();
  refresh_.Start(awake_since_);
}

void WebHost::RestoreSettings() {
  if (restored_) return;
  restored_ = true;
  if (!veld_web_storage_ok() || !store_.Restore())
    std::fprintf(stderr, "VELDRAKE.CFG cannot be kept in this browser's storage\n");
}

uint64_t WebHost::PlayTicks() const { return ticker_ ? ticker_->Ticks() : 0; }

void WebHost::Pump() {
  if (stop_asked_) throw HostStop{HostStop::Why::Closed};
  if (finished_ || suspended_) return;
  double now = Now();
  while (!keys_.empty()) {
    platform_->system.PushKey(std::move(keys_.front().key), keys_.front().repeat);
    keys_.pop_front();
  }
  RepeatIfDue(now);
  ticker_->CatchUp(now);
  AskForSoundIfDue(now);
  RefreshIfDue(now);
}

// The page rests the audio while nothing plays; music on the timer asks
// for it again (once, until the audio ticks).
void WebHost::AskForSoundIfDue(double now) {
  if (ticker_->FromAudio(now) || !platform_->music.Playing()) {
    sound_asked_ = false;
    return;
  }
  if (sound_asked_) return;
  sound_asked_ = true;
  veld_web_sound_wanted();
}

// Back to the browser until the ticks or the screen need the module again;
// a key or audio that moved the music ends the wait sooner.
void WebHost::WaitTick() {
  Pump();
  if (suspended_) {
    SleepWhileSuspended();
    Pump();
    return;
  }
  double now = Now();
  SaveSoon(now);
  const Wake wake = NextWake(now);
  work_ms_ += now - awake_since_;
  const double ms = std::max(0.0, wake.until - now);
  if (wake.refresh) {
    veld_web_wait_frame(ms);
  } else {
    veld_web_wait(ms);
  }
  awake_since_ = Now();
  Pump();
}

// A screen that shows what the page has and owes no flip needs no refresh
// while the programs wait: an unchanged screen wakes nobody. Ticks the
// audio brings wake the programs only when they move the music (Fill), so
// the wait itself needs no deadline for them. A wait that ends at a refresh
// is ended by the page's animation frame.
WebHost::Wake WebHost::NextWake(double now) {
  bool timer_ticks = platform_->music.Playing() && !ticker_->FromAudio(now);
  double until = timer_ticks ? ticker_->NextWakeMs(now) : now + kIdleWaitMs;
  if (std::optional<HeldInputs::Time> repeat = held_.NextRepeat())
    until = std::min(until, Ms(*repeat));
  Screen& screen = platform_->screen;
  bool owed = screen.FlipUnshown() || display_.Stale(screen);
  if (owed && refresh_.NextMs() <= until) return {refresh_.NextMs(), true};
  return {until, false};
}

// No timer at all: only the page's resume (or a key) wakes the module, and
// it sleeps again until the page is back.
void WebHost::SleepWhileSuspended() {
  work_ms_ += Now() - awake_since_;
  while (suspended_ && !stop_asked_) veld_web_wait(-1);
  awake_since_ = Now();
  last_frame_ = -1;  // the time away is no frame's interval
}

void WebHost::SetSuspended(bool suspended) {
  if (suspended == suspended_ || !ticker_) return;
  suspended_ = suspended;
  double now = Now();
  if (suspended) {
    ticker_->Suspend(now);
  } else {
    ticker_->Resume(now);
    refresh_.Start(now);
  }
}

int32_t WebHost::TimeOfDayCentis() { return LocalTimeOfDayCentis(); }

void WebHost::RefreshIfDue(double now) {
  if (!refresh_.Due(now)) return;
  Screen& screen = platform_->screen;
  bool flipped = screen.FlipUnshown();
  display_.Show(screen);
  screen.MarkShown();
  if (flipped) RecordFrame(now);
  SaveSoon(now);
  refresh_.Shown(now);
}

// The settings file is looked at a few times a second, not at every wait:
// each look is a file system call of the page's script.
void WebHost::SaveSoon(double now) {
  if (now - last_save_check_ < kSaveCheckMs) return;
  last_save_check_ = now;
  store_.SaveIfChanged();
}

void WebHost::RecordFrame(double now) {
  work_ms_ += now - awake_since_;
  awake_since_ = now;
  if (last_frame_ >= 0) veld_web_frame(work_ms_, now - last_frame_);
  last_frame_ = now;
  work_ms_ = 0;
}

bool WebHost::KeyDown(std::string_view key, std::string_view code, bool repeat) {
  std::string k = WebKey(key, code);
  if (k.empty() || finished_) return !k.empty();
  keys_.push_back(PageKey{std::move(k), repeat});
  return true;
}

bool WebHost::Button(PadButton button, bool down) {
  return Deliver(held_.Button(button, down, HeldTime(Now())));
}

bool WebHost::Axis(PadAxis axis, int value) {
  return Deliver(held_.Axis(axis, value, HeldTime(Now())));
}

bool WebHost::HeldKey(int id, std::string_view key, bool down) {
  return Deliver(held_.Key(id, WebKey(key, {}), down, HeldTime(Now())));
}

bool WebHost::Deliver(std::string key) {
  if (key.empty() || finished_) return false;
  keys_.push_back(PageKey{std::move(key), false});
  return true;
}

// A held input's repeat, marked as the keyboard's repeat of a held key.
// The programs' key polls pump often: with nothing due this is one compare.
void WebHost::RepeatIfDue(double now) {
  std::optional<HeldInputs::Time> due = held_.NextRepeat();
  if (!due || now < Ms(*due)) return;
  if (std::string key = held_.Repeat(HeldTime(now)); !key.empty())
    platform_->system.PushKey(std::move(key), true);
}

bool WebHost::Playing() const { return platform_ && platform_->music.Playing(); }

// Between the ticks at which an entry of the queue ends, a beep stops or the
// music's event comes, the programs see nothing of the ticks but their count
// (which only the key poll's spin guard reads, and the idle wait serves): a
// wake for a slice that moved nothing would find nothing to do.
WebHost::MusicState WebHost::MusicNow() const {
  const Music& music = platform_->music;
  return {music.QueueLength(), music.CountedWaiting(), music.Playing(), music.EventPending()};
}

float* WebHost::Fill(int samples) {
  samples_.resize(static_cast<size_t>(std::max(samples, 0)));
  if (ticker_) {
    const MusicState before = MusicNow();
    ticker_->Fill(samples_.data(), samples, Now());
    if (MusicNow() != before) veld_web_wake();
  } else {
    std::fill(samples_.begin(), samples_.end(), 0.0f);
  }
  return samples_.data();
}

const std::string& WebHost::TextLines() {
  text_lines_.clear();
  if (platform_)
    for (const std::string& line : TextLayerOutput(platform_->screen)) text_lines_ += line + "\n";
  return text_lines_;
}

void WebHost::Halt() {
  ticker_->Stop();
  finished_ = true;
  store_.SaveIfChanged();
}

void WebHost::Finish(const ShellResult& result) {
  Halt();
  display_.Show(platform_->screen);
  const std::string& lines = TextLines();
  bool fatal = result.how == ShellResult::How::Fatal;
  if (fatal) std::fprintf(stderr, "%s\n", ErrorReport(result.error).c_str());
  veld_web_finish(lines.c_str(), fatal ? 1 : 0);
}

void WebHost::SetIndexed(bool indexed) { display_.SetIndexed(indexed); }

}  // namespace veld

// The page draws colour indices on the graphics card (non-zero) or canvas
// words on a 2D canvas (zero); the next refresh hands over all the picture.
extern "C" EMSCRIPTEN_KEEPALIVE void veld_web_indexed(int indexed) {
  veld::indexed_pictures = indexed != 0;
  if (veld::WebHost* host = veld::WebHost::Current()) host->SetIndexed(indexed != 0);
}
