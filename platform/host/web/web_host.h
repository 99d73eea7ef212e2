// The browser host: presents the machine on the page's canvas, refreshes
// it at 60 Hz, feeds it the keys the page hands over (and those of the
// controllers and touch buttons it holds, with their repeats), the page's
// clock and the 600 Hz play tick, sounds its voice through an audio
// worklet, and keeps VELDRAKE.CFG in the browser's storage. Every wait
// returns to the browser until the next batch of ticks, a refresh the
// screen needs, a held input's repeat, a key or audio that moved the music.
// A suspended host (a hidden or inactive page) gives no ticks and no
// refreshes: the programs stand exactly where they were.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/host/common/held_inputs.h"
#include "platform/host/common/refresh_schedule.h"
#include "platform/host/web/web_display.h"
#include "platform/host/web/web_store.h"
#include "platform/host/web/web_ticker.h"

namespace veld {

class Screen;
struct ShellResult;

class WebHost final : public Host {
 public:
  static constexpr const char* kGameDir = "/game";
  static constexpr const char* kSavedDir = "/saved";

  WebHost();
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;
  ~WebHost() override;

  void Attach(Platform& platform) override;
  void Pump() override;
  void WaitTick() override;
  uint64_t PlayTicks() const override;
  int32_t TimeOfDayCentis() override;

  // The page's side, called between waits.
  // `repeat`: the browser's repeat of a held key (KeyboardEvent.repeat).
  bool KeyDown(std::string_view key, std::string_view code, bool repeat);
  // Held inputs: a controller's button or stick axis, a touch button's key
  // (a keydown's `key`) held by its id. True when the programs get a key;
  // the repeats come from the waits.
  bool Button(PadButton button, bool down);
  bool Axis(PadAxis axis, int value);
  bool HeldKey(int id, std::string_view key, bool down);
  // Nothing is held any more (the page went away, a demo plays).
  void LetGoOfAll() { held_.ReleaseAll(); }
  float* Fill(int samples);
  // Whether the music queue holds anything or a beep sounds.
  bool Playing() const;
  void SetSuspended(bool suspended);
  // The page's form of picture (WebDisplay::SetIndexed).
  void SetIndexed(bool indexed);
  // The text layer's rows that show something, one UTF-8 line each.
  const std::string& TextLines();

  // Puts back the settings kept in the browser's storage, once; Attach does
  // it too. Before it the game directory holds the shipped file.
  void RestoreSettings();

  // A demo is to play: the programs' next call stops their run (HostStop),
  // and a playback's next call its own.
  void AskStop() { stop_asked_ = true; }
  void ClearStop() { stop_asked_ = false; }
  bool StopAsked() const { return stop_asked_; }

  // The programs' run is over: no more ticks, the settings saved, the
  // page's keys no longer taken.
  void Halt();
  // After the run: Halt, the last screen stays, the lines go to the page.
  void Finish(const ShellResult& result);

  // The one host of the page, for the page's calls (null before and after).
  static WebHost* Current() { return current_; }

 private:
  void RefreshIfDue(double now);
  bool Deliver(std::string key);
  void RepeatIfDue(double now);
  void RecordFrame(double now);
  // When the programs' wait ends, and whether that is the next refresh.
  struct Wake {
    double until;
    bool refresh;
  };
  Wake NextWake(double now);
  void SleepWhileSuspended();
  void SaveSoon(double now);
  void AskForSoundIfDue(double now);
  // What the programs can see of the music.
  struct MusicState {
    int length;
    int counted;
    bool playing;
    bool event;
    bool operator==(const MusicState&) const = default;
  };
  MusicState MusicNow() const;

  friend class WebPlayback;  // a demo's playback on the page (web_playback.h)

  static WebHost* current_;
  Platform* platform_ = nullptr;
  std::unique_ptr<WebTicker> ticker_;  // from Attach on
  WebDisplay display_;
  WebStore store_;
  struct PageKey {
    std::string key;
    bool repeat;
  };
  std::deque<PageKey> keys_;
  HeldInputs held_;  // on the same clock as the ticks
  std::vector<float> samples_;
  std::string text_lines_;
  RefreshSchedule refresh_;
  double awake_since_ = 0;
  double work_ms_ = 0;      // awake time since the last shown frame
  double last_frame_ = -1;  // when the last frame was shown
  bool finished_ = false;
  bool restored_ = false;
  bool stop_asked_ = false;
  bool suspended_ = false;
  bool sound_asked_ = false;
  double last_save_check_ = -1e300;
};

}  // namespace veld
