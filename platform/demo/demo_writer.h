// Writes a demo file (docs/demo-format.md) as a stream, while the run goes:
// each event is written once nothing can change it any more, so memory
// stays flat however long the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/demo/demo.h"

namespace veld {

// Where a demo's text goes.
class DemoOutput {
 public:
  virtual ~DemoOutput() = default;
  virtual void Write(std::string_view text) = 0;
};

// The text kept in memory (the page's demo, tests).
class DemoTextOutput final : public DemoOutput {
 public:
  void Write(std::string_view text) override { text_ += text; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Lays the header and the events out as the file's lines: call tokens
// several to a line, every other event on a line of its own.
class DemoLayout {
 public:
  DemoLayout(DemoOutput& output, const DemoHeader& header);  // writes the header
  // Goes on where `from` stands, into `output`.
  DemoLayout(const DemoLayout& from, DemoOutput& output) : output_(&output), width_(from.width_) {}

  void Event(const DemoEvent& e);
  void Close();  // ends a line of call tokens left open

 private:
  DemoOutput* output_;
  size_t width_ = 0;  // of the line of call tokens being written
};

// Merges calls into as few events as they allow: quiet calls are counted,
// and a call like the one before repeats it. Only the last event is held
// back, since the next call may still repeat it.
class DemoWriter {
 public:
  DemoWriter(DemoOutput& output, const DemoHeader& header) : layout_(output, header) {}
  // Goes on where `from` stands, into `output`; `from` is left as it was.
  DemoWriter(const DemoWriter& from, DemoOutput& output)
      : layout_(from.layout_, output), quiet_(from.quiet_), held_(from.held_) {}

  void Call(uint32_t ticks, bool refresh);
  void Key(std::string key, bool held);
  void Timer(int32_t centis);
  void Screen(uint32_t second, uint64_t sum);
  void Program(std::string name);
  // Writes the end and everything held back.
  void End(DemoEnd end, uint64_t sum);

 private:
  void FlushQuiet();
  void Hold(const DemoEvent& calls);
  void Put(const DemoEvent& e);

  DemoLayout layout_;
  uint32_t quiet_ = 0;             // quiet calls not yet in an event
  std::optional<DemoEvent> held_;  // the last event, when it is calls
};

// A whole demo's text, each event as it is (for small demos and tests).
std::string FormatDemo(const Demo& demo);

}  // namespace veld
