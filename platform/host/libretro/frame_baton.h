// The hand-over between a frontend's thread and the programs' thread: the
// frontend calls the core once a frame and the call must return, while the
// programs block in their waits. So the programs run on a thread of their
// own, and exactly one of the two threads runs at any time: the frontend
// hands the programs one frame, they run until the frame's refresh and hand
// the turn back.
#pragma once

#include <condition_variable>
#include <mutex>

namespace veld {

class FrameBaton {
 public:
  // Frontend: the programs run one frame; returns when they hand the turn
  // back or have ended.
  void RunFrame();
  // Frontend: the programs stop at their next hand-over (or before they
  // start); RunFrame then waits until they have ended.
  void Stop();
  bool Ended() const;

  // Programs: waits for the first frame. Throws HostStop when stopped.
  void AwaitTurn();
  // Programs: the frame is done; waits for the next. Throws HostStop when
  // stopped.
  void EndFrame();
  // Programs: nothing more runs on this thread.
  void End();

 private:
  enum class Turn { Frontend, Programs };
  void WaitForPrograms(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Turn turn_ = Turn::Frontend;
  bool stop_ = false;
  bool ended_ = false;
};

}  // namespace veld
