#include "platform/music.h"

#include <algorithm>
#include <cmath>

#include "platform/errors.h"
#include "platform/host.h"

namespace veld {
namespace {

constexpr int kSilenceBelow = 38;  // Hz
constexpr double kToneUnit = 22;   // note ticks per PlayTone unit
constexpr uint32_t kMaxToneNoteTicks = 65535;
constexpr int kMaxThreshold = 32;

}  // namespace

Music::Music(Host* host) : host_(host) { parsed_.reserve(kQueueSize); }

void Music::Reset() {
  std::lock_guard lock(mutex_);
  head_ = 0;
  length_ = 0;
  counted_ = 0;
  head_started_ = false;
  head_left_ = 0;
  beep_left_ = 0;
  state_ = MusicState{};
  threshold_ = 1;
  handler_ = nullptr;
  event_state_ = MusicEventState::Off;
  after_handler_ = MusicEventState::On;
  pending_ = false;
}

// --- Queueing ------------------------------------------------------------

void Music::PlayMusic(std::string_view text) {
  // The whole text is checked before anything of it is queued.
  ParseMusicText(text, state_, parsed_);
  AppendEntries(parsed_.data(), parsed_.size());
  if (state_.foreground) WaitUntilEmpty();
}

void Music::PlayTone(int frequency, float duration) {
  if (!(duration >= 0 && duration < 65536)) ThrowArgumentError();
  auto note_ticks =
      static_cast<uint32_t>(std::nearbyint(static_cast<double>(duration) * kToneUnit));
  note_ticks = std::min(note_ticks, kMaxToneNoteTicks);
  if (state_.foreground) WaitUntilEmpty();
  if (note_ticks == 0) return;
  QueueEntry tone{true, PlayTicksOf(note_ticks), frequency};
  AppendEntries(&tone, 1);
}

void Music::Beep() {
  // No events are polled here, so no handler can refill the queue meanwhile.
  while (Playing()) host_->WaitTick();
  std::lock_guard lock(mutex_);
  beep_left_ = kBeepTicks;
}

void Music::AppendEntries(const QueueEntry* entries, size_t n) {
  for (;;) {
    {
      // All that fits goes in under one lock, so the count of waiting notes
      // covers the whole text before its first note can start.
      std::lock_guard lock(mutex_);
      for (; n > 0 && length_ < kQueueSize; ++entries, --n) {
        queue_[(head_ + length_) % kQueueSize] = *entries;
        if (observer_) observer_(*entries);
        ++length_;
        if (entries->counted) ++counted_;
      }
      if (!head_started_ && beep_left_ == 0) StartHead();
    }
    if (n == 0) return;
    host_->WaitTick();
  }
}

void Music::WaitUntilEmpty() {
  while (QueueLength() > 0) host_->WaitTick();
}

// --- Play tick -------------------------------------------------------------

void Music::StartHead() {
  if (length_ == 0) {
    head_started_ = false;
    return;
  }
  const QueueEntry& entry = queue_[head_];
  head_started_ = true;
  head_left_ = std::max<uint32_t>(entry.duration, 1);
  if (!entry.counted) return;
  // Held or suspended events remember the trigger; only off loses it, also
  // when the running handler has switched the event off.
  MusicEventState state =
      event_state_ == MusicEventState::Suspended ? after_handler_ : event_state_;
  if (counted_ == threshold_ && state != MusicEventState::Off) pending_.store(true);
  --counted_;
}

void Music::Tick() {
  std::lock_guard lock(mutex_);
  if (beep_left_ > 0) {
    if (--beep_left_ == 0) StartHead();
    return;
  }
  if (!head_started_ || --head_left_ > 0) return;
  if (++head_ == kQueueSize) head_ = 0;
  --length_;
  StartHead();
}

int Music::VoiceFrequency() const {
  std::lock_guard lock(mutex_);
  if (beep_left_ > 0) return kBeepFrequency;
  if (!head_started_) return 0;
  int frequency = queue_[head_].frequency;
  return frequency < kSilenceBelow ? 0 : frequency;
}

// --- The music-queue event ---------------------------------------------------

void Music::OnMusicQueueLow(int threshold, std::function<void()> handler) {
  if (threshold < 1 || threshold > kMaxThreshold) ThrowArgumentError();
  std::lock_guard lock(mutex_);
  threshold_ = threshold;
  handler_ = handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
}

void Music::SetEventState(MusicEventState state) {
  std::lock_guard lock(mutex_);
  if (event_state_ == MusicEventState::Suspended) {
    after_handler_ = state;
  } else {
    event_state_ = state;
  }
  if (state == MusicEventState::Off) pending_.store(false);
}

void Music::MusicEventOn() { SetEventState(MusicEventState::On); }
void Music::MusicEventOff() { SetEventState(MusicEventState::Off); }
void Music::MusicEventHold() { SetEventState(MusicEventState::Held); }

void Music::Poll() {
  if (!pending_.load() || event_state_ != MusicEventState::On) return;
  {
    std::lock_guard lock(mutex_);
    event_state_ = MusicEventState::Suspended;
    after_handler_ = MusicEventState::On;
    pending_.store(false);
  }
  // Held, so a handler that installs another handler does not destroy the
  // one that is running; while it runs the event is suspended, so no poll
  // comes back here. A handler that throws ends its program, whose music is
  // reset before anything plays again: nothing here needs to run for it
  // (and in the browser's build a call with something to run after a throw
  // goes out to the page's script and back).
  running_ = handler_;
  if (running_) (*running_)();
  std::lock_guard lock(mutex_);
  event_state_ = after_handler_;
}

// --- Inspection ----------------------------------------------------------------

int Music::QueueLength() const {
  std::lock_guard lock(mutex_);
  return length_;
}

int Music::CountedWaiting() const {
  std::lock_guard lock(mutex_);
  return counted_;
}

QueueEntry Music::QueueEntryAt(int i) const {
  std::lock_guard lock(mutex_);
  if (i < 0 || i >= length_) return {};
  return queue_[(head_ + i) % kQueueSize];
}

bool Music::Playing() const {
  std::lock_guard lock(mutex_);
  return length_ > 0 || beep_left_ > 0;
}

}  // namespace veld
