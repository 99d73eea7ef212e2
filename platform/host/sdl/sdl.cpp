#include "platform/host/sdl/sdl.h"

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/errors.h"
#include "platform/host/common/png.h"
#include "platform/host/common/stop_signals.h"
#include "platform/host/common/time_of_day.h"
#include "platform/platform.h"

namespace veld {
namespace {

// Longest sleep in WaitTick, so window events and keys are never kept long.
constexpr auto kEventLatency = std::chrono::milliseconds(4);
// Programs poll between nearly every two steps, and a waiting program wakes
// on every play tick; asking the window system for events that often would
// cost more than the steps themselves, or than the wait. A key read 4 ms
// late is still read in the frame it was pressed.
constexpr auto kEventPollInterval = std::chrono::milliseconds(4);
constexpr int kScreenshotNumbers = 10000;

// VELD0001.PNG, VELD0002.PNG, ...: the first number not taken.
std::optional<std::filesystem::path> NextScreenshotPath(const std::filesystem::path& dir) {
  for (int n = 1; n < kScreenshotNumbers; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "VELD%04d.PNG", n);
    std::error_code ec;
    if (!std::filesystem::exists(dir / name, ec) && !ec) return dir / name;
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<SdlHost> SdlHost::Open(std::string name, const WindowIdentity& identity,
                                       std::string* error) {
  // The stop signals are the host's own (stop_signals.h), not SDL's quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::unique_ptr<SdlDisplay> display = SdlDisplay::Open(identity, error);
  if (!display) return nullptr;
  return std::unique_ptr<SdlHost>(new SdlHost(std::move(name), std::move(display)));
}

SdlHost::SdlHost(std::string name, std::unique_ptr<SdlDisplay> display)
    : name_(std::move(name)), display_(std::move(display)), pads_(std::make_unique<SdlPads>()) {}

SdlHost::~SdlHost() {
  sound_.Stop();
  pads_.reset();
  display_.reset();
  SDL_Quit();
}

void SdlHost::Attach(Platform& platform) {
  platform_ = &platform;
  refresh_.Start(NowMs());
  sound_.Start(platform.music);
  if (!sound_.HasDevice()) SaySilent("no sound device");
}

// Said once, so a player without sound knows it is not a fault of the game.
void SdlHost::SaySilent(const char* why) const {
  std::fprintf(stderr, "%s: %s; running silent\n", name_.c_str(), why);
}

void SdlHost::Pump() {
  Clock::time_point now = Clock::now();
  if (now >= next_events_) {
    next_events_ = now + kEventPollInterval;
    if (HandleEvents(true) == Input::Closed) closed_ = true;
    if (std::string key = pads_->Repeat(now); !key.empty()) Deliver(std::move(key), true);
  }
  if (StopSignal() != 0) closed_ = true;
  if (closed_) throw HostStop{HostStop::Why::Closed};
  sound_.ApplyDueTicks();  // only when deferred: ticks reach the programs here
  RefreshIfDue();
}

void SdlHost::WaitTick() {
  Pump();
  uint64_t seen = sound_.Ticks();
  Clock::time_point deadline = std::min(At(refresh_.NextMs()), Clock::now() + kEventLatency);
  sound_.WaitForTick(seen, deadline);
  sound_.ApplyDueTicks();
}

int32_t SdlHost::TimeOfDayCentis() { return LocalTimeOfDayCentis(); }

double SdlHost::NowMs() const {
  return std::chrono::duration<double, std::milli>(Clock::now() - epoch_).count();
}

SdlHost::Clock::time_point SdlHost::At(double ms) const {
  return epoch_ +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

void SdlHost::RefreshIfDue() {
  const double now = NowMs();
  if (!refresh_.Due(now)) return;
  display_->Show(platform_->screen);
  platform_->screen.MarkShown();
  refresh_.Shown(now);
}

SdlHost::Input SdlHost::HandleEvents(bool deliver_keys) {
  Input input = Input::None;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT: input = Input::Closed; break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) input = Input::Closed;
        display_->Invalidate();
        break;
      case SDL_AUDIODEVICEREMOVED:
        if (!event.adevice.iscapture && sound_.DeviceRemoved(event.adevice.which))
          SaySilent("sound device removed");
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET: display_->Invalidate(); break;
      case SDL_KEYDOWN:
        if (HandleKeyDown(event.key, deliver_keys) == Input::Key && input == Input::None)
          input = Input::Key;
        break;
      case SDL_TEXTINPUT:
        if (deliver_keys)
          for (std::string& key : keys_.FromText(event.text.text))
            Deliver(std::move(key), keys_.TextRepeats());
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION:
        if (HandlePad(event, deliver_keys) == Input::Key && input == Input::None)
          input = Input::Key;
        break;
      default: break;
    }
  }
  return input;
}

SdlHost::Input SdlHost::HandlePad(const SDL_Event& event, bool deliver_keys) {
  bool pressed = false;
  std::string key = pads_->Handle(event, Clock::now(), &pressed);
  if (deliver_keys && !key.empty()) Deliver(std::move(key), false);
  return pressed ? Input::Key : Input::None;
}

SdlHost::Input SdlHost::HandleKeyDown(const SDL_KeyboardEvent& key, bool deliver_keys) {
  if (HandleHostKey(key)) return Input::None;
  if (deliver_keys) {
    std::string k = keys_.FromKeyDown(key);
    if (!k.empty()) Deliver(std::move(k), key.repeat != 0);
  }
  return key.repeat ? Input::None : Input::Key;
}

// F11 and Alt+Enter: full screen; F10: 4:3 picture; F12: screenshot.
bool SdlHost::HandleHostKey(const SDL_KeyboardEvent& key) {
  SDL_Keycode sym = key.keysym.sym;
  bool alt_enter = (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT);
  if (sym != SDLK_F10 && sym != SDLK_F11 && sym != SDLK_F12 && !alt_enter) return false;
  if (key.repeat) return true;
  if (sym == SDLK_F10)
    display_->ToggleAspect();
  else if (sym == SDLK_F12)
    SaveScreenshot();
  else
    display_->ToggleFullscreen();
  return true;
}

void SdlHost::Deliver(std::string key, bool repeat) {
  platform_->system.PushKey(std::move(key), repeat);
}

void SdlHost::SaveScreenshot() {
  std::optional<std::filesystem::path> path = NextScreenshotPath(platform_->system.Directory());
  if (path && SaveRgbaPng(display_->Shown(), *path)) {
    std::fprintf(stderr, "screenshot saved as %s\n", path->string().c_str());
  } else {
    std::fprintf(stderr, "screenshot could not be saved in %s\n",
                 platform_->system.Directory().string().c_str());
  }
}

void SdlHost::ShowNote(const std::string& note) {
  // On X11 SDL converts a title by the C library's character type, and the
  // C locale the programs run in holds nothing past Latin-1, so a note in
  // Japanese (or the dash) would never reach the title bar. The title is
  // UTF-8, converted as such; the locale is then put back.
  const std::string locale = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C.UTF-8");
  display_->SetTitle(std::string(display_->Name()) + " — " + note);
  std::setlocale(LC_CTYPE, locale.c_str());
}

void SdlHost::ShowUntilKey(std::optional<std::chrono::milliseconds> limit) {
  Clock::time_point end = limit ? Clock::now() + *limit : Clock::time_point::max();
  while (!closed_ && StopSignal() == 0 && Clock::now() < end) {
    Input input = HandleEvents(false);
    if (input == Input::Closed) closed_ = true;
    if (input != Input::None) return;
    RefreshIfDue();
    Clock::time_point wake =
        std::min({At(refresh_.NextMs()), Clock::now() + kEventLatency * 4, end});
    std::this_thread::sleep_until(wake);
  }
}

}  // namespace veld
