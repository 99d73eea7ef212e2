#include "platform/demo/demo_recorder.h"

#include "platform/demo/screen_sum.h"
#include "platform/platform.h"

namespace veld {
DemoRecorder::DemoRecorder(Host& inner, const DemoHeader& header, DemoOutput& output,
                           ShellObserver* next)
    : inner_(inner), next_(next), writer_(output, header) {}

void DemoRecorder::Attach(Platform& platform) {
  platform_ = &platform;
  inner_.Attach(platform);
  platform.system.SetKeyObserver([this](const std::string& key, bool repeat) {
    if (in_call_) {
      call_keys_.push_back({key, repeat});
    } else {
      writer_.Key(key, repeat);
    }
  });
}

// What a call did can only be seen around it: the ticks by the count, a
// refresh by a waiting flip that is no longer waiting (a refresh without
// one changes nothing the programs can see).
template <typename Call>
void DemoRecorder::Record(Call&& call) {
  call_ticks_before_ = inner_.PlayTicks();
  call_flip_waiting_ = platform_->screen.FlipUnshown();
  in_call_ = true;
  call();
  EndCall();
}

void DemoRecorder::EndCall() {
  AppendCall(writer_, ticks_);
  in_call_ = false;
  call_keys_.clear();
}

void DemoRecorder::AppendCall(DemoWriter& writer, uint64_t& ticks_so_far) const {
  const uint64_t ticks = inner_.PlayTicks() - call_ticks_before_;
  writer.Call(static_cast<uint32_t>(ticks), call_flip_waiting_ && !platform_->screen.FlipUnshown());
  for (const CallKey& k : call_keys_) writer.Key(k.key, k.held);
  const uint64_t second_before = ticks_so_far / kDemoTicksPerSecond;
  ticks_so_far += ticks;
  if (ticks_so_far / kDemoTicksPerSecond != second_before)
    writer.Screen(static_cast<uint32_t>(ticks_so_far / kDemoTicksPerSecond),
                  ScreenSum(platform_->screen));
}

std::string DemoRecorder::SoFarRest() const {
  if (finished_ || !platform_) return {};
  DemoTextOutput rest;
  DemoWriter writer(writer_, rest);
  uint64_t ticks = ticks_;
  if (in_call_) AppendCall(writer, ticks);
  writer.End(DemoEnd::Closed, ScreenSum(platform_->screen));
  return rest.Text();
}

void DemoRecorder::Pump() {
  Record([this] { inner_.Pump(); });
}

void DemoRecorder::WaitTick() {
  Record([this] { inner_.WaitTick(); });
}

int32_t DemoRecorder::TimeOfDayCentis() {
  int32_t centis = inner_.TimeOfDayCentis();
  writer_.Timer(centis);
  return centis;
}

void DemoRecorder::ProgramStarted(std::string_view name) {
  if (!first_program_) writer_.Program(std::string(name));
  first_program_ = false;
  if (next_) next_->ProgramStarted(name);
}

// A call the host stopped (HostStop) ends here: nothing moves between its
// throw and the end of the run (ticks, refreshes and keys come only within
// the host's calls). Ending it where it was thrown would take a try around
// every call, which in the browser's build routes each through its script.
void DemoRecorder::Finish(const ShellResult& result) {
  if (in_call_ && !finished_) EndCall();
  platform_->system.SetKeyObserver(nullptr);
  if (!finished_) writer_.End(DemoEndOf(result.how), ScreenSum(platform_->screen));
  finished_ = true;
}

}  // namespace veld
