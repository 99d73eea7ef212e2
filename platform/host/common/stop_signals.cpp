#include "platform/host/common/stop_signals.h"

#include <signal.h>

#include <csignal>
#include <cstdio>

namespace veld {
namespace {

volatile std::sig_atomic_t caught = 0;

#ifdef _WIN32
constexpr int kStopSignals[] = {SIGTERM, SIGINT};
#else
constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};
#endif

// Async-signal-safe: a flag, and for a second signal its default action.
extern "C" void OnStopSignal(int signal_number) {
  if (caught != 0) {
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);  // delivered as the handler returns
    return;
  }
  caught = signal_number;
}

}  // namespace

#ifdef _WIN32
// Windows has only signal(2); a console's Ctrl+C arrives as SIGINT.
StopSignals::StopSignals() {
  for (int signal_number : kStopSignals) std::signal(signal_number, OnStopSignal);
}
#else
StopSignals::StopSignals() {
  for (int signal_number : kStopSignals) {
    struct sigaction before {};
    if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
  }
}
#endif

StopSignals::~StopSignals() {
  const int signal_number = caught;
  if (signal_number == 0) return;
  std::fflush(nullptr);
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

int StopSignal() { return caught; }

}  // namespace veld
