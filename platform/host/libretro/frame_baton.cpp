/*
 * Runs the programs as a coroutine on a stack of their own, so a frontend call can return in the
 * middle of their work. RunFrame switches in; EndFrame, called on the programs' stack, switches
 * out and continues there at the next turn. Stop sets a flag and switches in until the programs
 * have ended, and EndFrame answers that flag with a HostStop that unwinds them. The callable must
 * catch this itself, as Enter has no handler.
 */
#include "platform/host/libretro/frame_baton.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "platform/errors.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELD_FIBER_SWITCHES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELD_FIBER_SWITCHES 1
#endif
#endif
#ifdef VELD_FIBER_SWITCHES
#include <sanitizer/common_interface_defs.h>
#endif

namespace veld {
namespace {

// AddressSanitizer must be told of every switch of stacks, or it takes the
// other stack's frames for overflows.
void StartSwitch([[maybe_unused]] void** fake, [[maybe_unused]] const void* bottom,
                 [[maybe_unused]] size_t size) {
#ifdef VELD_FIBER_SWITCHES
  __sanitizer_start_switch_fiber(fake, bottom, size);
#endif
}

void FinishSwitch([[maybe_unused]] void* fake, [[maybe_unused]] const void** bottom,
                  [[maybe_unused]] size_t* size) {
#ifdef VELD_FIBER_SWITCHES
  __sanitizer_finish_switch_fiber(fake, bottom, size);
#endif
}

}  // namespace

FrameBaton::FrameBaton(std::function<void()> programs) : programs_(std::move(programs)) {
  stack_ = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE,
                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (stack_ == MAP_FAILED) throw std::bad_alloc();
}

FrameBaton::~FrameBaton() {
  // The programs must have unwound, their destructors run, before their stack is unmapped.
  Stop();
  munmap(stack_, kStackSize);
}

// makecontext passes int arguments only: the object comes in two halves.
void FrameBaton::Enter(unsigned high, unsigned low) {
  auto* baton = reinterpret_cast<FrameBaton*>((uintptr_t{high} << 32) | low);
  FinishSwitch(nullptr, &baton->frontend_stack_, &baton->frontend_stack_size_);
  baton->programs_();
  // Does not return: uc_link is null, so there is no context to fall back to, and ended_ keeps
  // RunFrame from switching in again.
  baton->SwitchToFrontend(true);
}

void FrameBaton::RunFrame() {
  if (ended_) return;
  if (!started_) {
    started_ = true;
    getcontext(&programs_context_);
    programs_context_.uc_stack = {stack_, 0, kStackSize};
    programs_context_.uc_link = nullptr;
    const auto self = reinterpret_cast<uintptr_t>(this);
    makecontext(&programs_context_, reinterpret_cast<void (*)()>(&Enter), 2,
                static_cast<unsigned>(self >> 32), static_cast<unsigned>(self));
  }
  SwitchToPrograms();
}

void FrameBaton::Stop() {
  stop_ = true;
  // Programs that never ran have nothing to unwind, and their context was never made.
  if (!started_) ended_ = true;
  while (!ended_) SwitchToPrograms();
}

void FrameBaton::EndFrame() {
  SwitchToFrontend(false);
  // Tested after the switch back, so a stop takes effect when the programs are resumed.
  if (stop_) throw HostStop{HostStop::Why::Closed};
}

void FrameBaton::SwitchToPrograms() {
  void* fake = nullptr;
  StartSwitch(&fake, stack_, kStackSize);
  swapcontext(&frontend_context_, &programs_context_);
  FinishSwitch(fake, nullptr, nullptr);
}

// The programs' last switch never comes back: their stack is done with.
void FrameBaton::SwitchToFrontend(bool ending) {
  if (ending) ended_ = true;
  // A null slot tells AddressSanitizer that this stack is finished, so it can release its fake
  // frames.
  StartSwitch(ending ? nullptr : &fake_stack_, frontend_stack_, frontend_stack_size_);
  swapcontext(&programs_context_, &frontend_context_);
  // The stack bounds are taken anew at each return, ready for the next switch out.
  FinishSwitch(fake_stack_, &frontend_stack_, &frontend_stack_size_);
}

}  // namespace veld
