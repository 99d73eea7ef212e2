// The demo file's text (docs/demo-format.md): written from a Demo, read back
// into one with every line checked.
#pragma once

#include <string>
#include <string_view>

#include "platform/demo/demo.h"
#include "platform/program.h"

namespace veld {

// A file that is not a demo this build can play: `line` is where reading
// stopped (1-based).
struct DemoError {
  int line;
  std::string what;
};

std::string FormatDemo(const Demo& demo);

// Throws DemoError. Program names must be in `programs`.
Demo ReadDemo(std::string_view text, ProgramTable programs);

// Builds a demo's events as a run goes, merging calls into as few events as
// they allow: quiet calls are counted, and a call like the one before
// repeats it.
class DemoAppender {
 public:
  explicit DemoAppender(Demo& demo) : demo_(demo) {}
  // Goes on where `from` stands, into `demo` (a copy of from's demo).
  DemoAppender(Demo& demo, const DemoAppender& from) : demo_(demo), quiet_(from.quiet_) {}

  void Call(uint32_t ticks, bool refresh);
  void Key(std::string key, bool held);
  void Timer(int32_t centis);
  void Screen(uint32_t second, uint64_t sum);
  void Program(std::string name);
  void End(DemoEnd end, uint64_t sum);

 private:
  void FlushQuiet();
  DemoEvent& Add(DemoEvent::Kind kind);

  Demo& demo_;
  uint32_t quiet_ = 0;  // quiet calls not yet in an event
};

}  // namespace veld
