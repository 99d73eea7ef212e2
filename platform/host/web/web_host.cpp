#include "platform/host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/host/headless_text.h"
#include "platform/host/web/web_keys.h"
#include "platform/host/web/web_page.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"

namespace veld {
namespace {

constexpr double kRefreshMs = 1000.0 / 60;
// Longest return to the browser; a wait for a key wakes at once anyway.
constexpr double kLongestWaitMs = 50;

double Now() { return emscripten_get_now(); }

std::string ConfigPath(const char* dir) { return std::string(dir) + "/VELDRAKE.CFG"; }

}  // namespace

WebHost* WebHost::current_ = nullptr;

WebHost::WebHost()
    : store_(ConfigPath(kGameDir), ConfigPath(kSavedDir), [] { veld_web_persist(); }) {
  current_ = this;
}

WebHost::~WebHost() { current_ = nullptr; }

void WebHost::Attach(Platform& platform) {
  platform_ = &platform;
  ticker_ = std::make_unique<WebTicker>(platform.music);
  if (!veld_web_storage_ok() || !store_.Restore())
    std::fprintf(stderr, "VELDRAKE.CFG cannot be kept in this browser's storage\n");
  refresh_start_ = awake_since_ = Now();
}

uint64_t WebHost::PlayTicks() const { return ticker_ ? ticker_->Ticks() : 0; }

void WebHost::Pump() {
  if (finished_) return;
  double now = Now();
  while (!keys_.empty()) {
    platform_->system.PushKey(std::move(keys_.front().key), keys_.front().repeat);
    keys_.pop_front();
  }
  ticker_->CatchUp(now);
  RefreshIfDue(now);
}

// Back to the browser until the next timer tick or refresh; a key or an
// audio request (which brings ticks) ends the wait sooner.
void WebHost::WaitTick() {
  Pump();
  double now = Now();
  double next_refresh = refresh_start_ + static_cast<double>(refreshes_ + 1) * kRefreshMs;
  double until = std::min({next_refresh, ticker_->NextTimerTickMs(now), now + kLongestWaitMs});
  work_ms_ += now - awake_since_;
  veld_web_wait(std::max(0.0, until - now));
  awake_since_ = Now();
  Pump();
}

int32_t WebHost::TimeOfDayCentis() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  int centis = static_cast<int>(millis.count() % 1000 / 10);
  int seconds = std::min(local.tm_sec, 59);
  return ((local.tm_hour * 60 + local.tm_min) * 60 + seconds) * 100 + centis;
}

// A refresh is due every 1/60 s from the start; after a stall (a hidden
// page) the count jumps ahead instead of showing the same picture again.
void WebHost::RefreshIfDue(double now) {
  if (now < refresh_start_ + static_cast<double>(refreshes_ + 1) * kRefreshMs) return;
  Screen& screen = platform_->screen;
  bool flipped = screen.FlipUnshown();
  display_.Show(screen);
  screen.MarkShown();
  if (flipped) RecordFrame(now);
  store_.SaveIfChanged();
  ++refreshes_;
  if (refresh_start_ + static_cast<double>(refreshes_ + 1) * kRefreshMs <= now)
    refreshes_ = static_cast<uint64_t>((now - refresh_start_) / kRefreshMs);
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

float* WebHost::Fill(int samples) {
  samples_.resize(static_cast<size_t>(std::max(samples, 0)));
  if (ticker_) {
    ticker_->Fill(samples_.data(), samples, Now());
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

void WebHost::Finish(const ShellResult& result) {
  ticker_->Stop();
  finished_ = true;
  display_.Show(platform_->screen);
  store_.SaveIfChanged();
  const std::string& lines = TextLines();
  bool fatal = result.how == ShellResult::How::Fatal;
  if (fatal) std::fprintf(stderr, "%s\n", Utf8(result.error.message).c_str());
  veld_web_finish(lines.c_str(), fatal ? 1 : 0);
}

}  // namespace veld
