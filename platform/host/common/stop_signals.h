// SIGTERM, SIGHUP and SIGINT end a run as closing its window does. The
// handler only notes the signal; the host sees it at the programs' next call
// and stops the run there (HostStop), so a recording is written and a
// playback's scratch folder removed as after any run. The program then ends
// by that signal, so whoever sent it sees that it did; a second one ends it
// at once.
#pragma once

namespace veld {

// Installs the handlers for as long as it lives (the whole of main), except
// for a signal ignored from the start (nohup's SIGHUP, a background job's
// SIGINT). At the end of main it ends the process by the signal caught.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
};

// The signal caught, 0 while none has come.
int StopSignal();

}  // namespace veld
