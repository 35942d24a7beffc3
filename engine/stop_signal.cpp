#include "engine/stop_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace orvane::engine {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler and by the one thread of the engine it interrupts.
volatile sig_atomic_t held = 0;
volatile sig_atomic_t unwinding = 0;
volatile sig_atomic_t recorded = 0;
int wakeWrite = -1;

void endWithDefaultAction(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);  // delivered once the signal is unblocked
}

void onStop(int signal) {
  if (!held && !unwinding) {
    // Nothing to clean up: end as if no handler were installed. The signal is
    // blocked while this runs, so it is delivered on return.
    endWithDefaultAction(signal);
    return;
  }
  if (!recorded) recorded = signal;
  const int savedErrno = errno;
  const char wake = 0;
  (void)!::write(wakeWrite, &wake, 1);  // non-blocking; one byte is enough
  errno = savedErrno;
}

}  // namespace

int installStopHandler() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  wakeWrite = ends[1];
  struct sigaction action {};
  action.sa_handler = onStop;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  for (int signal : kStopSignals) {
    struct sigaction inherited {};
    if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  return ends[0];
}

HeldStop::HeldStop() { held = 1; }

HeldStop::~HeldStop() {
  held = 0;
  if (!unwinding) endIfStopped();
}

UnwindOnStop::UnwindOnStop() { unwinding = 1; }

UnwindOnStop::~UnwindOnStop() { unwinding = 0; }

bool stopRequested() { return recorded != 0; }

void endIfStopped() {
  const int signal = recorded;
  if (!signal) return;
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  endWithDefaultAction(signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::_exit(128 + signal);  // not reached unless the signal cannot be delivered
}

}  // namespace orvane::engine
