/*
 * Streams a run's events to a DemoOutput as demo text. DemoWriter counts quiet calls in quiet_ and
 * keeps the latest calls event in held_, where an equal call can still raise its repeat;
 * DemoLayout turns released events into lines. Any other event goes through Put, which first
 * releases what is waiting, so the text keeps the order of the run. End must come last, or waiting
 * calls would not reach the output.
 */
#include "platform/demo/demo_writer.h"

#include "platform/demo/demo_text.h"

namespace veld {
namespace {

constexpr size_t kLineWidth = 76;  // of a line of call tokens

std::string EventText(const DemoEvent& e) {
  switch (e.kind) {
    case DemoEvent::Kind::Calls: return CallsText(e);
    case DemoEvent::Kind::Key: return (e.held ? "held " : "key ") + KeyText(e.text);
    case DemoEvent::Kind::Timer: return "timer " + ClockText(e.clock_centis);
    case DemoEvent::Kind::Screen:
      return "screen " + std::to_string(e.second) + " " + SumText(e.sum);
    case DemoEvent::Kind::Program: return "run " + e.text;
    case DemoEvent::Kind::End:
      return std::string("end ") + kDemoEndNames[static_cast<int>(e.end)] + " " + SumText(e.sum);
  }
  return {};
}

}  // namespace

// --- Layout ----------------------------------------------------------------------

DemoLayout::DemoLayout(DemoOutput& output, const DemoHeader& h) : output_(&output) {
  std::string text = std::string(kDemoFormatName) + " " + std::to_string(kDemoFormatVersion) + "\n";
  text += "clock " + ClockText(h.clock_centis) + "\n";
  text += "config " + std::to_string(h.config[0]) + " " + std::to_string(h.config[1]) + " " +
          std::to_string(h.config[2]) + " " + std::to_string(h.config[3]) + "\n";
  text += "start " + h.program + "\n";
  if (h.language != kOriginalLanguage) text += "lang " + std::string(RowOf(h.language).code) + "\n";
  output_->Write(text);
}

void DemoLayout::Event(const DemoEvent& e) {
  const std::string item = EventText(e);
  if (e.kind != DemoEvent::Kind::Calls) {
    Close();
    output_->Write(item + "\n");
    return;
  }
  if (width_ > 0 && width_ + 1 + item.size() > kLineWidth) Close();
  // Written without a line end, so the line stays open for more tokens until Close.
  output_->Write(width_ > 0 ? " " + item : item);
  width_ += (width_ > 0 ? 1 : 0) + item.size();
}

void DemoLayout::Close() {
  if (width_ > 0) output_->Write("\n");
  width_ = 0;
}

// --- Merging calls ------------------------------------------------------------------

void DemoWriter::Hold(const DemoEvent& calls) {
  // A new calls event follows the held one, so nothing can repeat that any more and it can be
  // written.
  if (held_) layout_.Event(*held_);
  held_ = calls;
}

void DemoWriter::Put(const DemoEvent& e) {
  // This may itself replace held_: with t held and three quiet calls counted, t is written and 3
  // is held, then 3 is written, and e comes last.
  FlushQuiet();
  if (held_) layout_.Event(*held_);
  held_.reset();
  layout_.Event(e);
}

void DemoWriter::FlushQuiet() {
  if (quiet_ == 0) return;
  // Neither kind nor repeat is set, so this relies on a new DemoEvent being calls that happen
  // once.
  DemoEvent e;
  e.quiet = quiet_;
  quiet_ = 0;
  Hold(e);
}

void DemoWriter::Call(uint32_t ticks, bool refresh) {
  if (ticks == 0 && !refresh) {
    if (++quiet_ == kDemoMaxCount) FlushQuiet();
    return;
  }
  // The quiet calls before must match as well: with 1t held, one quiet call and a one-tick call
  // make it 1t*2. At the repeat limit a new event starts.
  if (held_ && held_->quiet == quiet_ && held_->ticks == ticks && held_->refresh == refresh &&
      held_->repeat < kDemoMaxCount) {
    ++held_->repeat;
    quiet_ = 0;
    return;
  }
  DemoEvent e;
  e.quiet = quiet_;
  e.ticks = ticks;
  e.refresh = refresh;
  quiet_ = 0;
  Hold(e);
}

void DemoWriter::Key(std::string key, bool held) {
  DemoEvent e;
  e.kind = DemoEvent::Kind::Key;
  e.text = std::move(key);
  e.held = held;
  Put(e);
}

void DemoWriter::Timer(int32_t centis) {
  DemoEvent e;
  e.kind = DemoEvent::Kind::Timer;
  e.clock_centis = centis;
  Put(e);
}

void DemoWriter::Screen(uint32_t second, uint64_t sum) {
  DemoEvent e;
  e.kind = DemoEvent::Kind::Screen;
  e.second = second;
  e.sum = sum;
  Put(e);
}

void DemoWriter::Program(std::string name) {
  DemoEvent e;
  e.kind = DemoEvent::Kind::Program;
  e.text = std::move(name);
  Put(e);
}

void DemoWriter::End(DemoEnd end, uint64_t sum) {
  DemoEvent e;
  e.kind = DemoEvent::Kind::End;
  e.end = end;
  e.sum = sum;
  Put(e);
}

std::string FormatDemo(const Demo& demo) {
  DemoTextOutput output;
  DemoLayout layout(output, demo.header);
  for (const DemoEvent& e : demo.events) layout.Event(e);
  // Ends the line when the last event is calls; after any other event it writes nothing.
  layout.Close();
  return output.Text();
}

}  // namespace veld
