/*
 * Plays a recorded run back by walking one cursor, next_event_, through the demo's events as the
 * programs make their calls. A group of calls is held in calls_ until all its repetitions are
 * played; the keys, checksums or stop that follow are then taken at once, while time-of-day reads
 * and program starts wait for the program or shell to ask for them. Whatever is asked for must be
 * the next event, or the playback has diverged. The first divergence is kept as a message and ends
 * the run, and Finish then weighs how the run ended against the demo's last event.
 */
#include "platform/demo/demo_player.h"

#include <cstdio>

#include "platform/demo/screen_sum.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace veld {
namespace {

// Without an effect the quiet calls are the whole repetition, and no further call closes it.
bool HasEffect(const DemoEvent& e) { return e.ticks > 0 || e.refresh; }

// Indexed by the value of DemoEnd, so the order must stay that of its enumerators.
constexpr const char* kEndWords[] = {"ended", "stopped with a fatal error", "was closed",
                                     "reached its time limit"};

}  // namespace

DemoPlayer::DemoPlayer(const Demo& demo, std::string file, PlaybackMachine& machine,
                       ShellObserver* next)
    : demo_(demo), file_(std::move(file)), machine_(machine), next_(next) {}

void DemoPlayer::Attach(Platform& platform) {
  // Keys and checksums go through this pointer, so attaching must come before the first call.
  platform_ = &platform;
  machine_.Attach(platform);
}

// --- The programs' calls ---------------------------------------------------------

void DemoPlayer::Call() {
  machine_.Serve();
  if (diverged_) throw HostStop{HostStop::Why::Closed};
  if (!calls_) StartCalls();
  // With quiet 2, ticks 3 and repeat 2, calls 1 and 2 do nothing, call 3 passes three ticks, calls
  // 4 to 6 do the same again, and call 6 goes on to AfterCalls.
  if (quiet_left_ > 0) {
    if (--quiet_left_ == 0 && !HasEffect(*calls_)) EndRepetition();
    return;
  }
  EffectCall();
}

void DemoPlayer::StartCalls() {
  if (next_event_ == demo_.events.size()) Diverge("the programs went on past the demo's end", 0);
  const DemoEvent& e = demo_.events[next_event_];
  if (e.kind != DemoEvent::Kind::Calls)
    Diverge("the programs called the host where the demo has " + Describe(e), e.line);
  ++next_event_;
  // Points into the event list, which therefore must not change while the group is played.
  calls_ = &e;
  quiet_left_ = e.quiet;
  repeats_left_ = e.repeat;
}

void DemoPlayer::EffectCall() {
  for (uint32_t i = 0; i < calls_->ticks; ++i) {
    machine_.PassTick();
    ++ticks_;
  }
  if (calls_->refresh) {
    machine_.Refresh();
    ++frames_;
  }
  EndRepetition();
}

void DemoPlayer::EndRepetition() {
  if (--repeats_left_ > 0) {
    quiet_left_ = calls_->quiet;
    return;
  }
  // Cleared before AfterCalls, which may throw the recorded stop: Finish takes a group still set
  // here for a run that ended too early.
  calls_ = nullptr;
  AfterCalls();
}

// What the demo holds for the end of the call just played: its keys, a
// checksum, or the stop that ended the recorded run inside it.
void DemoPlayer::AfterCalls() {
  while (next_event_ < demo_.events.size()) {
    const DemoEvent& e = demo_.events[next_event_];
    switch (e.kind) {
      case DemoEvent::Kind::Key: platform_->system.PushKey(e.text, e.held); break;
      case DemoEvent::Kind::Screen: CheckScreen(e); break;
      case DemoEvent::Kind::End:
        // An ended or fatal run finishes after the call, so its event stays for Finish to compare.
        if (e.end != DemoEnd::Closed && e.end != DemoEnd::Limit) return;
        stopped_here_ = true;
        // Thrown before the cursor moves on, since Finish expects to find it on the End event.
        throw HostStop{e.end == DemoEnd::Limit ? HostStop::Why::TimeLimit : HostStop::Why::Closed};
      default: return;
    }
    ++next_event_;
  }
}

void DemoPlayer::CheckScreen(const DemoEvent& e) {
  // Whole seconds by integer division: 1204 ticks are second 2. The time is compared first, so a
  // shift in timing isn't reported as a wrong picture.
  if (e.second != ticks_ / kDemoTicksPerSecond)
    Diverge("the demo's checksum of " + std::to_string(e.second) + " s comes at another time",
            e.line);
  if (ScreenSum(platform_->screen) != e.sum)
    Diverge("the screen at " + std::to_string(e.second) + " s differs from the recording's",
            e.line);
  last_matched_second_ = static_cast<int>(e.second);
  ++checksums_;
}

int32_t DemoPlayer::TimeOfDayCentis() {
  if (diverged_) throw HostStop{HostStop::Why::Closed};
  // Still set while repetitions are left, even between two of them; a read fits only after the
  // last.
  if (calls_) Diverge("the programs read the time of day in the middle of calls", calls_->line);
  if (next_event_ == demo_.events.size())
    Diverge("the programs read the time of day past the demo's end", 0);
  const DemoEvent& e = demo_.events[next_event_];
  if (e.kind != DemoEvent::Kind::Timer)
    Diverge("the programs read the time of day where the demo has " + Describe(e), e.line);
  ++next_event_;
  return e.clock_centis;
}

// The shell calls this outside the program, where nothing may be thrown:
// a difference is noted here and stops the run at the next call.
void DemoPlayer::ProgramStarted(std::string_view name) {
  // The first program is named in the header and has no event, so the cursor stays where it is.
  if (first_program_) {
    first_program_ = false;
    if (name != demo_.header.program)
      NoteDivergence(
          "the run started with " + std::string(name) + ", the demo with " + demo_.header.program,
          0);
  } else if (!calls_ && next_event_ < demo_.events.size() &&
             demo_.events[next_event_].kind == DemoEvent::Kind::Program &&
             demo_.events[next_event_].text == name) {
    ++next_event_;
  } else {
    NoteDivergence("the programs started " + std::string(name) + " where the demo has " +
                       (calls_                              ? "calls"
                        : next_event_ < demo_.events.size() ? Describe(demo_.events[next_event_])
                                                            : "its end"),
                   calls_ ? calls_->line : LineOfNext());
  }
  // Passed on even after a divergence, so the next observer misses no start.
  if (next_) next_->ProgramStarted(name);
}

// --- The end -----------------------------------------------------------------------

DemoPlayer::Outcome DemoPlayer::Finish(const ShellResult& result) {
  // Tested first because a divergence stops the run as Closed, which would otherwise count as a
  // plain stop below.
  if (diverged_) return Outcome::Diverged;
  const bool stopped =
      result.how == ShellResult::How::Closed || result.how == ShellResult::How::TimeLimit;
  // A stop the demo didn't ask for proves neither a match nor a difference.
  if (stopped && !stopped_here_)
    return Outcome::Stopped;  // Esc, a closed window, veld-run's --until
  const char* how = kEndWords[static_cast<int>(DemoEndOf(result.how))];
  if (calls_ || next_event_ == demo_.events.size() ||
      demo_.events[next_event_].kind != DemoEvent::Kind::End) {
    NoteDivergence(std::string("the run ") + how + " where the demo goes on with " +
                       (calls_ ? "calls" : Describe(demo_.events[next_event_])),
                   calls_ ? calls_->line : LineOfNext());
    return Outcome::Diverged;
  }
  const DemoEvent& end = demo_.events[next_event_];
  if (end.end != DemoEndOf(result.how)) {
    NoteDivergence(std::string("the run ") + how + ", the recorded one " +
                       kEndWords[static_cast<int>(end.end)],
                   end.line);
    return Outcome::Diverged;
  }
  // Catches a difference that arose after the last checksum event.
  if (ScreenSum(platform_->screen) != end.sum) {
    NoteDivergence("the last screen differs from the recording's", end.line);
    return Outcome::Diverged;
  }
  ++checksums_;
  return Outcome::Matched;
}

// --- Messages ----------------------------------------------------------------------

void DemoPlayer::Diverge(const std::string& what, int line) {
  // Noted before the throw so that Finish can tell this stop from others. Callers rely on this
  // never returning: they use the event right after their checks.
  NoteDivergence(what, line);
  throw HostStop{HostStop::Why::Closed};
}

void DemoPlayer::NoteDivergence(const std::string& what, int line) {
  // Later differences mostly follow from the first, so only that one is reported.
  if (diverged_) return;
  diverged_ = true;
  // A line of 0 means no place in the file and is left out; otherwise the message starts like
  // "name:12: playback diverged at 2.01 s of machine time".
  divergence_ = file_ + (line > 0 ? ":" + std::to_string(line) : std::string()) +
                ": playback diverged " + Where() + ": " + what;
  divergence_ += last_matched_second_ < 0 ? " (no checksum had been reached)"
                                          : " (the screen last matched at " +
                                                std::to_string(last_matched_second_) + " s)";
}

std::string DemoPlayer::Where() const {
  char text[48];
  std::snprintf(text, sizeof text, "at %.2f s of machine time",
                static_cast<double>(ticks_) / kDemoTicksPerSecond);
  return text;
}

int DemoPlayer::LineOfNext() const {
  // Past the last event there is no line, and 0 keeps it out of the message.
  return next_event_ < demo_.events.size() ? demo_.events[next_event_].line : 0;
}

std::string DemoPlayer::Describe(const DemoEvent& e) const {
  switch (e.kind) {
    case DemoEvent::Kind::Calls: return "calls";
    case DemoEvent::Kind::Key: return "a key";
    case DemoEvent::Kind::Timer: return "a read of the time of day";
    case DemoEvent::Kind::Screen: return "a checksum";
    case DemoEvent::Kind::Program: return "the start of " + e.text;
    case DemoEvent::Kind::End:
      return std::string("its end (the run ") + kEndWords[static_cast<int>(e.end)] + ")";
  }
  return {};
}

}  // namespace veld
