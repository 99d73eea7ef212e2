// Records a demo at the machine's boundary: it stands between the Platform
// and the real host, so it sees every call the programs make to the host,
// every time-of-day read and every key handed to the keyboard buffer.
//
// The demo is exact only when the host lets play ticks reach the machine
// inside its calls and nowhere else, as the headless and the browser host
// always do; the window host does so once SdlHost::DeferTicks is set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/demo/demo.h"
#include "platform/demo/demo_writer.h"
#include "platform/host.h"
#include "platform/shell.h"

namespace veld {

// The demo's text goes to `output` as the run goes (demo_writer.h).
class DemoRecorder final : public Host, public ShellObserver {
 public:
  // `next` also sees every program start.
  DemoRecorder(Host& inner, const DemoHeader& header, DemoOutput& output,
               ShellObserver* next = nullptr);
  DemoRecorder(const DemoRecorder&) = delete;
  DemoRecorder& operator=(const DemoRecorder&) = delete;

  void Attach(Platform& platform) override;
  void Pump() override;
  void WaitTick() override;
  uint64_t PlayTicks() const override { return inner_.PlayTicks(); }
  int32_t TimeOfDayCentis() override;
  void ProgramStarted(std::string_view name) override;

  // Ends the demo with how the run ended and the last screen; the whole
  // text is then written.
  void Finish(const ShellResult& result);
  // While the run goes on, what the demo of the run so far adds to the text
  // written yet: the calls held back, the call in progress with what it has
  // done yet, and an end as if the run had been closed now. The two play
  // back to this moment exactly. Empty after Finish.
  std::string SoFarRest() const;

 private:
  template <typename Call>
  void Record(Call&& call);
  void EndCall();
  // Appends the call in progress, as it stands, and the checksum it owes.
  void AppendCall(DemoWriter& writer, uint64_t& ticks_so_far) const;

  Host& inner_;
  ShellObserver* next_;
  Platform* platform_ = nullptr;
  DemoWriter writer_;
  bool in_call_ = false;
  // The call in progress: the ticks before it, a flip waiting at its start.
  uint64_t call_ticks_before_ = 0;
  bool call_flip_waiting_ = false;
  bool finished_ = false;
  struct CallKey {
    std::string key;
    bool held;
  };
  std::vector<CallKey> call_keys_;
  bool first_program_ = true;
  uint64_t ticks_ = 0;  // since the start
};

}  // namespace veld
