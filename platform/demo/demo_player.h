// Plays a demo back: it stands where the host would, gives the programs the
// recorded ticks, refreshes, keys and times of day call by call, and checks
// the screen at every checksum of the demo. A host only lends its clock, its
// display and its sound (PlaybackMachine), so a demo recorded in any host
// plays in any other.
#pragma once

#include <cstdint>
#include <string>

#include "platform/demo/demo.h"
#include "platform/demo/demo_reader.h"
#include "platform/host.h"
#include "platform/shell.h"

namespace veld {

// What a host does for a playback.
class PlaybackMachine {
 public:
  virtual ~PlaybackMachine() = default;
  virtual void Attach(Platform& platform) = 0;
  // The host's own business at each of the programs' calls: its events and
  // showing the screen. May throw HostStop (the window closed, Esc).
  virtual void Serve() = 0;
  // One play tick passes, at the host's pace (at once, or the wall clock's).
  virtual void PassTick() = 0;
  // A recorded refresh: the waiting flip is shown.
  virtual void Refresh() = 0;
};

class DemoPlayer final : public Host, public ShellObserver {
 public:
  enum class Outcome { Matched, Diverged, Stopped };

  // Plays the events as `reader` reads them, so only the next one is held.
  // `file` names the demo in messages; `next` also sees every program start.
  DemoPlayer(DemoReader& reader, std::string file, PlaybackMachine& machine,
             ShellObserver* next = nullptr);
  DemoPlayer(const DemoPlayer&) = delete;
  DemoPlayer& operator=(const DemoPlayer&) = delete;

  void Attach(Platform& platform) override;
  void Pump() override { Call(); }
  void WaitTick() override { Call(); }
  uint64_t PlayTicks() const override { return ticks_; }
  int32_t TimeOfDayCentis() override;
  void ProgramStarted(std::string_view name) override;

  // After the run: whether it played as recorded to the demo's end.
  Outcome Finish(const ShellResult& result);
  // What differed, first (FILE:LINE: ...), after Finish gave Diverged; or
  // why the rest of the file could not be read (it changed since it was
  // checked, or the disk failed).
  const std::string& Divergence() const { return divergence_; }
  uint64_t Frames() const { return frames_; }        // refreshes that showed a flip
  uint64_t Checksums() const { return checksums_; }  // screen checksums found equal

 private:
  // The next event, read when first asked for; nullptr after the last.
  const DemoEvent* Peek();
  void Take() { peeked_ = false; }
  void Call();
  void StartCalls();
  void EffectCall();
  void EndRepetition();
  void AfterCalls();
  void CheckScreen(const DemoEvent& e);
  // Records the first difference and stops the run.
  [[noreturn]] void Diverge(const std::string& what, int line);
  void NoteDivergence(const std::string& what, int line);
  void NoteUnreadable(const DemoError& error);
  std::string Where() const;
  std::string Describe(const DemoEvent& e) const;
  int LineOfNext();
  std::string DescribeNext();

  DemoReader& reader_;
  std::string file_;
  PlaybackMachine& machine_;
  ShellObserver* next_;
  Platform* platform_ = nullptr;
  DemoEvent upcoming_;
  bool peeked_ = false;
  bool has_next_ = false;
  // The Calls event being played: calls left of this repetition, repetitions left.
  bool in_calls_ = false;
  DemoEvent calls_;
  uint32_t quiet_left_ = 0;
  uint32_t repeats_left_ = 0;
  bool first_program_ = true;
  bool stopped_here_ = false;  // the demo's end stopped the run
  bool diverged_ = false;
  std::string divergence_;
  int last_matched_second_ = -1;
  uint64_t ticks_ = 0;
  uint64_t frames_ = 0;
  uint64_t checksums_ = 0;
};

}  // namespace veld
