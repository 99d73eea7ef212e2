// One-voice music and tones from a queue played by the 600 Hz play tick, and
// the music-queue event whose handler runs only inside Poll().
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/music_text.h"

namespace veld {

class Host;

enum class MusicEventState { Off, On, Held, Suspended };

class Music {
 public:
  static constexpr int kQueueSize = 38;
  static constexpr int kBeepFrequency = 2000;  // Hz
  static constexpr int kBeepTicks = 60;        // 0.1 s

  explicit Music(Host* host);

  // Program-start state: queue empty and silent, start music state, event
  // off with no handler.
  void Reset();

  void PlayMusic(std::string_view text);
  void PlayTone(int frequency, float duration);
  void Beep();
  void OnMusicQueueLow(int threshold, std::function<void()> handler);
  void MusicEventOn();
  void MusicEventOff();
  void MusicEventHold();
  // Runs the handler when the event is pending and on (PollEvents).
  void Poll();

  // --- Tick side (may run on the host's audio thread) -------------------
  void Tick();                 // one play tick of 1/600 s
  int VoiceFrequency() const;  // Hz now sounding; 0 when silent

  // --- Inspection ---------------------------------------------------------
  // Sees every entry as it is queued, in order (for tests and tools). It runs
  // under the queue's lock and must not call back into the music service.
  void SetQueueObserver(std::function<void(const QueueEntry&)> observer) {
    observer_ = std::move(observer);
  }
  int QueueLength() const;
  int CountedWaiting() const;
  QueueEntry QueueEntryAt(int i) const;  // 0 = head
  bool Playing() const;                  // queue non-empty or beep sounding
  MusicEventState EventState() const { return event_state_; }
  bool EventPending() const { return pending_.load(); }
  const MusicState& State() const { return state_; }

 private:
  // Appends entries in order, as many at a time as fit, waiting for room.
  void AppendEntries(const QueueEntry* entries, size_t n);
  void WaitUntilEmpty();
  void StartHead();  // under lock
  void SetEventState(MusicEventState state);

  Host* host_;
  mutable std::mutex mutex_;
  std::array<QueueEntry, kQueueSize> queue_{};
  int head_ = 0;
  int length_ = 0;
  int counted_ = 0;  // counted entries not yet started
  bool head_started_ = false;
  uint32_t head_left_ = 0;  // ticks left of the playing head entry
  int beep_left_ = 0;
  MusicState state_;
  ParsedMusic parsed_;
  int threshold_ = 1;
  // Shared, so Poll keeps the handler it runs alive without a copy of the
  // function (and its calls) of its own.
  using Handler = std::shared_ptr<const std::function<void()>>;
  Handler handler_;
  Handler running_;  // the handler Poll is running
  std::function<void(const QueueEntry&)> observer_;
  MusicEventState event_state_ = MusicEventState::Off;
  // What the event returns to when the running handler finishes; the
  // handler's own On/Off/Hold calls land here, so it is never re-entered.
  MusicEventState after_handler_ = MusicEventState::On;
  std::atomic<bool> pending_{false};
};

}  // namespace veld
