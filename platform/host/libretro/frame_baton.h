// The hand-over between a frontend and the programs: the frontend calls the
// core once a frame and the call must return, while the programs block in
// their waits. So the programs run as a coroutine on a stack of their own,
// on the frontend's thread: the frontend hands them one frame, they run
// until the frame's refresh and hand the turn back. A switch costs far less
// than waking another thread, so a frame costs what the programs' work does.
#pragma once

#include <ucontext.h>

#include <cstddef>
#include <functional>

namespace veld {

class FrameBaton {
 public:
  // `programs` runs at the first RunFrame, on the coroutine's stack; it must
  // not throw.
  explicit FrameBaton(std::function<void()> programs);
  // Stop, and the stack goes.
  ~FrameBaton();
  FrameBaton(const FrameBaton&) = delete;
  FrameBaton& operator=(const FrameBaton&) = delete;

  // Frontend: the programs run one frame; returns when they hand the turn
  // back or have ended.
  void RunFrame();
  // Frontend: the programs stop at once (their hand-over throws HostStop)
  // and have ended when it returns.
  void Stop();
  bool Ended() const { return ended_; }

  // Programs: the frame is done; returns at the next. Throws HostStop when
  // the programs are stopped.
  void EndFrame();

 private:
  static constexpr size_t kStackSize = 16u << 20;  // reserved, used as needed
  static void Enter(unsigned high, unsigned low);
  void SwitchToPrograms();
  void SwitchToFrontend(bool ending);

  std::function<void()> programs_;
  void* stack_ = nullptr;
  ucontext_t frontend_context_{}, programs_context_{};
  bool started_ = false, stop_ = false, ended_ = false;
  // The sanitizers' view of the two stacks.
  void* fake_stack_ = nullptr;
  const void* frontend_stack_ = nullptr;
  size_t frontend_stack_size_ = 0;
};

}  // namespace veld
