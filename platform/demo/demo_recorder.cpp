#include "platform/demo/demo_recorder.h"

#include "platform/demo/screen_sum.h"
#include "platform/platform.h"

namespace veld {
DemoRecorder::DemoRecorder(Host& inner, DemoHeader header, ShellObserver* next)
    : inner_(inner), next_(next) {
  demo_.header = std::move(header);
}

void DemoRecorder::Attach(Platform& platform) {
  platform_ = &platform;
  inner_.Attach(platform);
  platform.system.SetKeyObserver([this](const std::string& key, bool repeat) {
    if (in_call_) {
      call_keys_.push_back({key, repeat});
    } else {
      appender_.Key(key, repeat);
    }
  });
}

// What a call did can only be seen around it: the ticks by the count, a
// refresh by a waiting flip that is no longer waiting (a refresh without
// one changes nothing the programs can see).
template <typename Call>
void DemoRecorder::Record(Call&& call) {
  const uint64_t ticks_before = inner_.PlayTicks();
  const bool flip_waiting = platform_->screen.FlipUnshown();
  in_call_ = true;
  try {
    call();
  } catch (const HostStop&) {
    EndCall(ticks_before, flip_waiting);
    throw;
  }
  EndCall(ticks_before, flip_waiting);
}

void DemoRecorder::EndCall(uint64_t ticks_before, bool flip_was_waiting) {
  in_call_ = false;
  const uint64_t ticks = inner_.PlayTicks() - ticks_before;
  appender_.Call(static_cast<uint32_t>(ticks),
                 flip_was_waiting && !platform_->screen.FlipUnshown());
  for (CallKey& k : call_keys_) appender_.Key(std::move(k.key), k.held);
  call_keys_.clear();
  const uint64_t second_before = ticks_ / kDemoTicksPerSecond;
  ticks_ += ticks;
  if (ticks_ / kDemoTicksPerSecond != second_before)
    appender_.Screen(static_cast<uint32_t>(ticks_ / kDemoTicksPerSecond),
                     ScreenSum(platform_->screen));
}

void DemoRecorder::Pump() {
  Record([this] { inner_.Pump(); });
}

void DemoRecorder::WaitTick() {
  Record([this] { inner_.WaitTick(); });
}

int32_t DemoRecorder::TimeOfDayCentis() {
  int32_t centis = inner_.TimeOfDayCentis();
  appender_.Timer(centis);
  return centis;
}

void DemoRecorder::ProgramStarted(std::string_view name) {
  if (!first_program_) appender_.Program(std::string(name));
  first_program_ = false;
  if (next_) next_->ProgramStarted(name);
}

const Demo& DemoRecorder::Finish(const ShellResult& result) {
  platform_->system.SetKeyObserver(nullptr);
  appender_.End(DemoEndOf(result.how), ScreenSum(platform_->screen));
  return demo_;
}

}  // namespace veld
