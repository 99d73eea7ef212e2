/*
 * Replays a recorded run against the programs. Each Pump or WaitTick ends in Call, which uses up
 * one host call of the current Calls event; when that event is finished, the keys, checksum or
 * stop behind it are handed out. Peek holds the next event until Take releases it. A program start
 * after the first, or a read of the time of day, must find its own event next, between Calls
 * events. The first difference sets diverged_, and HostStop then ends the run. Attach comes before
 * the run; Finish, after it, compares the ending and the last screen with the end event.
 */
#include "platform/demo/demo_player.h"

#include <cstdio>

#include "platform/demo/screen_sum.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace veld {
namespace {

bool HasEffect(const DemoEvent& e) { return e.ticks > 0 || e.refresh; }

// Indexed by DemoEnd, so the order must stay that of the enum.
constexpr const char* kEndWords[] = {"ended", "stopped with a fatal error", "was closed",
                                     "reached its time limit"};

}  // namespace

DemoPlayer::DemoPlayer(DemoReader& reader, std::string file, PlaybackMachine& machine,
                       ShellObserver* next)
    : reader_(reader), file_(std::move(file)), machine_(machine), next_(next) {}

void DemoPlayer::Attach(Platform& platform) {
  platform_ = &platform;
  machine_.Attach(platform);
}

// A file that cannot be read on stops the playback as a divergence does.
const DemoEvent* DemoPlayer::Peek() {
  // After the last event or a read error nothing calls Take, so peeked_ stays set and the reader
  // is not asked again.
  if (!peeked_) {
    try {
      has_next_ = reader_.Next(upcoming_);
    } catch (const DemoError& e) {
      NoteUnreadable(e);
      has_next_ = false;
    }
    peeked_ = true;
  }
  return has_next_ ? &upcoming_ : nullptr;
}

// --- The programs' calls ---------------------------------------------------------

void DemoPlayer::Call() {
  // Serve may throw HostStop; it comes first so that no recorded call is used up by then.
  machine_.Serve();
  // Stops the run for a difference that ProgramStarted could only note.
  if (diverged_) throw HostStop{HostStop::Why::Closed};
  if (!in_calls_) StartCalls();
  // With quiet 3, ticks 2 and repeat 2, three calls do nothing, the fourth passes two ticks, and
  // all that happens once more: eight calls. Without ticks or a refresh there is no extra call, so
  // the last quiet one ends the repetition.
  if (quiet_left_ > 0) {
    if (--quiet_left_ == 0 && !HasEffect(calls_)) EndRepetition();
    return;
  }
  EffectCall();
}

void DemoPlayer::StartCalls() {
  const DemoEvent* e = Peek();
  // Peek also gives nullptr for an unreadable file. Its message is noted by then and is kept;
  // Diverge only throws.
  if (!e) Diverge("the programs went on past the demo's end", 0);
  if (e->kind != DemoEvent::Kind::Calls)
    Diverge("the programs called the host where the demo has " + Describe(*e), e->line);
  calls_ = *e;
  Take();
  in_calls_ = true;
  quiet_left_ = calls_.quiet;
  repeats_left_ = calls_.repeat;
}

void DemoPlayer::EffectCall() {
  for (uint32_t i = 0; i < calls_.ticks; ++i) {
    machine_.PassTick();
    ++ticks_;
  }
  if (calls_.refresh) {
    machine_.Refresh();
    ++frames_;
  }
  EndRepetition();
}

void DemoPlayer::EndRepetition() {
  // The reader refuses a repeat of 0, so this cannot wrap round.
  if (--repeats_left_ > 0) {
    quiet_left_ = calls_.quiet;
    return;
  }
  // Cleared before AfterCalls may throw, because Finish looks for the end event only outside a
  // Calls event.
  in_calls_ = false;
  AfterCalls();
}

// What the demo holds for the end of the call just played: its keys, a
// checksum, or the stop that ended the recorded run inside it.
void DemoPlayer::AfterCalls() {
  while (const DemoEvent* e = Peek()) {
    switch (e->kind) {
      case DemoEvent::Kind::Key: platform_->system.PushKey(e->text, e->held); break;
      case DemoEvent::Kind::Screen: CheckScreen(*e); break;
      case DemoEvent::Kind::End:
        // An ended or fatal run goes on after this call until the programs stop by themselves. In
        // either case the end event is not taken, so that Finish can still compare it.
        if (e->end != DemoEnd::Closed && e->end != DemoEnd::Limit) return;
        stopped_here_ = true;
        throw HostStop{e->end == DemoEnd::Limit ? HostStop::Why::TimeLimit : HostStop::Why::Closed};
      default: return;
    }
    Take();
  }
  // The loop also ends when Peek meets an unreadable file, and only then is diverged_ set here.
  if (diverged_) throw HostStop{HostStop::Why::Closed};
}

void DemoPlayer::CheckScreen(const DemoEvent& e) {
  // Whole seconds are compared, as a call may pass several ticks: going from 1198 to 1203 ticks
  // gives 1203 / 600 = 2, which fits a checksum of second 2.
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
  // A recorded read closes the Calls event before it, so calls still left over mean that the
  // programs read the clock too early.
  if (in_calls_) Diverge("the programs read the time of day in the middle of calls", calls_.line);
  const DemoEvent* e = Peek();
  if (!e) Diverge("the programs read the time of day past the demo's end", 0);
  if (e->kind != DemoEvent::Kind::Timer)
    Diverge("the programs read the time of day where the demo has " + Describe(*e), e->line);
  const int32_t centis = e->clock_centis;
  Take();
  return centis;
}

// The shell calls this outside the program, where nothing may be thrown:
// a difference is noted here and stops the run at the next call.
void DemoPlayer::ProgramStarted(std::string_view name) {
  const std::string& first = reader_.Header().program;
  // The first start has no event of its own; the header names its program.
  if (first_program_) {
    first_program_ = false;
    if (name != first)
      NoteDivergence("the run started with " + std::string(name) + ", the demo with " + first, 0);
  } else if (const DemoEvent* e = in_calls_ ? nullptr : Peek();
             e && e->kind == DemoEvent::Kind::Program && e->text == name) {
    Take();
  } else {
    NoteDivergence("the programs started " + std::string(name) + " where the demo has " +
                       (in_calls_ ? std::string("calls") : DescribeNext()),
                   in_calls_ ? calls_.line : LineOfNext());
  }
  if (next_) next_->ProgramStarted(name);
}

// --- The end -----------------------------------------------------------------------

DemoPlayer::Outcome DemoPlayer::Finish(const ShellResult& result) {
  if (diverged_) return Outcome::Diverged;
  const bool stopped =
      result.how == ShellResult::How::Closed || result.how == ShellResult::How::TimeLimit;
  // stopped_here_ tells a stop that the demo itself asked for from one by the host, which proves
  // neither a match nor a difference.
  if (stopped && !stopped_here_)
    return Outcome::Stopped;  // Esc, a closed window, veld-run's --until
  const char* how = kEndWords[static_cast<int>(DemoEndOf(result.how))];
  const DemoEvent* end = in_calls_ ? nullptr : Peek();
  // Peek may have read the file just now and failed.
  if (diverged_) return Outcome::Diverged;
  if (!end || end->kind != DemoEvent::Kind::End) {
    NoteDivergence(std::string("the run ") + how + " where the demo goes on with " +
                       (in_calls_ ? std::string("calls") : DescribeNext()),
                   in_calls_ ? calls_.line : LineOfNext());
    return Outcome::Diverged;
  }
  if (end->end != DemoEndOf(result.how)) {
    NoteDivergence(std::string("the run ") + how + ", the recorded one " +
                       kEndWords[static_cast<int>(end->end)],
                   end->line);
    return Outcome::Diverged;
  }
  if (ScreenSum(platform_->screen) != end->sum) {
    NoteDivergence("the last screen differs from the recording's", end->line);
    return Outcome::Diverged;
  }
  // The end event's checksum counts too, so a match gives one more than the Screen events.
  ++checksums_;
  return Outcome::Matched;
}

// --- Messages ----------------------------------------------------------------------

void DemoPlayer::Diverge(const std::string& what, int line) {
  NoteDivergence(what, line);
  throw HostStop{HostStop::Why::Closed};
}

void DemoPlayer::NoteUnreadable(const DemoError& error) {
  if (diverged_) return;
  diverged_ = true;
  divergence_ = file_ + ":" + std::to_string(error.line) + ": " + error.what;
}

void DemoPlayer::NoteDivergence(const std::string& what, int line) {
  // Only the first difference is kept, since later ones may merely follow from it. A line of 0
  // leaves the line number out of the message.
  if (diverged_) return;
  diverged_ = true;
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

int DemoPlayer::LineOfNext() {
  const DemoEvent* e = Peek();
  return e ? e->line : 0;
}

std::string DemoPlayer::DescribeNext() {
  const DemoEvent* e = Peek();
  return e ? Describe(*e) : "its end";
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
