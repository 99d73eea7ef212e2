// A demo: everything the machine handed the programs during one run, in the
// order they took it, so that the run can be played again exactly on any
// host. docs/demo-format.md describes the file.
//
// The programs meet the host only in its calls (Host::Pump and
// Host::WaitTick), when they read the time of day, and when the shell starts
// a program. A demo is the list of those calls, each with the play ticks that
// reached the machine in it, whether a refresh showed a waiting flip, and
// the keys handed to the keyboard buffer, with the time-of-day values and
// program starts between them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/language.h"
#include "platform/shell.h"

namespace veld {

inline constexpr char kDemoFormatName[] = "VELDDEMO";
inline constexpr int kDemoFormatVersion = 1;
inline constexpr uint64_t kDemoTicksPerSecond = 600;  // the play tick

struct DemoHeader {
  int32_t clock_centis = 0;  // the time of day when the run started
  // VELDRAKE.CFG as the run found it: wall mode, key mode, speed, launch flag.
  std::array<int, 4> config{13, 0, 4, 0};
  std::string program = "VELDOPEN";  // the program the run started with
  // The programs' language: a playback speaks it too, or its screens differ.
  Language language = kOriginalLanguage;
};

// How a run ended, as the shell reported it.
enum class DemoEnd { Ended, Fatal, Closed, Limit };

inline DemoEnd DemoEndOf(ShellResult::How how) {
  switch (how) {
    case ShellResult::How::Ended: return DemoEnd::Ended;
    case ShellResult::How::Fatal: return DemoEnd::Fatal;
    case ShellResult::How::Closed: return DemoEnd::Closed;
    case ShellResult::How::TimeLimit: return DemoEnd::Limit;
  }
  return DemoEnd::Closed;
}

struct DemoEvent {
  enum class Kind {
    // `quiet` calls in which nothing happened, then, when it has ticks or
    // a refresh, one call that had them; all of it `repeat` times.
    Calls,
    Key,      // handed to the keyboard buffer in the last call before it
    Timer,    // a read of the time of day, after the last call before it
    Screen,   // the screen's checksum after the call that reached a whole second
    Program,  // the shell started a program, after the last call before it
    // The run ended: closed or at a time limit inside the last call before
    // it, or, ended or fatal, after it. `sum` is the last screen's checksum.
    End,
  };
  Kind kind = Kind::Calls;
  int line = 0;  // in the file, for messages
  // Calls
  uint32_t quiet = 0;
  uint32_t ticks = 0;
  bool refresh = false;
  uint32_t repeat = 1;
  // Key: machine text; Program: its name
  std::string text;
  bool held = false;         // Key: the keyboard's repeat of a held key
  int32_t clock_centis = 0;  // Timer
  uint32_t second = 0;       // Screen: machine seconds since the start
  uint64_t sum = 0;          // Screen
  DemoEnd end = DemoEnd::Ended;
};

struct Demo {
  DemoHeader header;
  std::vector<DemoEvent> events;
};

// Bounds on what a file may claim, so a damaged or hostile demo can neither
// overflow a count nor keep a playback busy for days.
inline constexpr uint32_t kDemoMaxCount = 10'000'000;       // any one number of calls or repeats
inline constexpr uint32_t kDemoMaxTicksPerCall = 600 * 60;  // a minute's stall of the host
inline constexpr uint64_t kDemoMaxTicks = 600ull * 60 * 60 * 24;  // one day of machine time
inline constexpr uint64_t kDemoMaxCalls = 2'000'000'000;
// What the programs can do in a stretch of machine time: in a recording
// they make one or two calls a tick and see a refresh every ten ticks. The
// bounds leave room for a host that stalls (its ticks held back while the
// programs go on calling and refreshing) and no more.
inline constexpr uint64_t kDemoMaxCallsPerTick = 100;
inline constexpr uint64_t kDemoCallSlack = 1'000'000;
inline constexpr uint64_t kDemoMaxFramesPerTick = 1;
inline constexpr uint64_t kDemoFrameSlack = 100'000;

}  // namespace veld
