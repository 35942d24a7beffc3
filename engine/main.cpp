// orvane-engine: one request per run, answered in JSON on standard output.
// Nothing is ever written to standard error: the application reads both
// streams as one reply.

#include <signal.h>
#include <unistd.h>

#include <exception>

#include "engine/command.h"
#include "engine/environment.h"
#include "engine/fd_output.h"
#include "engine/process_git_runner.h"
#include "engine/reply.h"
#include "engine/stop_signal.h"

using namespace orvane::engine;

int main(int argc, char** argv) {
  // A closed standard output must come back as a failed write, not end the run.
  ::signal(SIGPIPE, SIG_IGN);
  // An ignored SIGCHLD, inherited from whoever started us, would reap git
  // behind our back and leave its exit status unknown.
  ::signal(SIGCHLD, SIG_DFL);
  FdOutput out(STDOUT_FILENO);
  int status = 1;
  try {
    RunSeams seams;
    seams.environment = processEnvironment();
    ProcessGitRunner runner(seams.environment, installStopHandler());
    seams.runner = &runner;
    status = execute(std::vector<std::string>(argv + 1, argv + argc), out, seams);
  } catch (const std::exception& failure) {
    (void)out.write(errorObject(std::string("internal error: ") + failure.what()) + "\n");
  } catch (...) {
    (void)out.write(errorObject("internal error") + "\n");
  }
  // An action that a stop signal cut short has replied; now the signal ends the run.
  endIfStopped();
  return status;
}
