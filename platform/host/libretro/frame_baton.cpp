#include "platform/host/libretro/frame_baton.h"

#include "platform/errors.h"

namespace veld {

void FrameBaton::RunFrame() {
  std::unique_lock lock(mutex_);
  if (ended_) return;
  turn_ = Turn::Programs;
  changed_.notify_all();
  changed_.wait(lock, [this] { return turn_ == Turn::Frontend || ended_; });
}

void FrameBaton::Stop() {
  std::lock_guard lock(mutex_);
  stop_ = true;
  changed_.notify_all();
}

bool FrameBaton::Ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

void FrameBaton::WaitForPrograms(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return turn_ == Turn::Programs || stop_; });
  if (stop_) throw HostStop{HostStop::Why::Closed};
}

void FrameBaton::AwaitTurn() {
  std::unique_lock lock(mutex_);
  WaitForPrograms(lock);
}

void FrameBaton::EndFrame() {
  std::unique_lock lock(mutex_);
  turn_ = Turn::Frontend;
  changed_.notify_all();
  WaitForPrograms(lock);
}

void FrameBaton::End() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  turn_ = Turn::Frontend;
  changed_.notify_all();
}

}  // namespace veld
