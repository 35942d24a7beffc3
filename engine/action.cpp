#include "engine/action.h"

#include "engine/canonical_path.h"
#include "engine/guarded_mutation.h"
#include "engine/read_only_git.h"
#include "engine/scan.h"
#include "engine/stop_signal.h"

namespace orvane::engine {
namespace {

// Everything between opening the log and writing its line.
MaybeError checkAndAct(const Engine& engine, const ActionRequest& request, ActionLog& log) {
  auto canonicalPath = canonical(request.path);
  if (!canonicalPath) return canonicalPath.error();
  // The scan only reads; the action itself keeps git's ways.
  ReadOnlyGit readOnly;
  Engine scanning = engine;
  scanning.readOnly = &readOnly;
  const Report report = scanFor(scanning, *canonicalPath);
  if (engine.ctx.expired()) return Error{kDeadlineExceeded, ErrorKind::DeadlineExceeded};
  if (!report.Errors.empty()) {
    const ScanError& first = report.Errors.front();
    return Error{"resolve watched repositories: " + first.Path + ": " + first.Error};
  }
  const Repository* picked = pickBranch(report, *canonicalPath, request.branch);
  if (picked == nullptr) return Error{"branch is not watched; rescan first"};
  if (!picked->Error.empty()) return Error{picked->Error};
  if (picked->Detached && request.verb != "prune-worktrees") return Error{"detached HEAD; select a branch in git first"};
  return mutate(engine, *picked, request.verb, request.confirm, log);
}

}  // namespace

const Repository* pickBranch(const Report& report, const std::string& path, const std::string& branch) {
  const Repository* detached = nullptr;
  for (const Repository& entry : report.Repositories) {
    if (entry.Path != path) continue;
    if (!entry.Detached && entry.Branch == branch) return &entry;
    if (entry.Detached && detached == nullptr) detached = &entry;
  }
  return detached;
}

ActionOutcome action(const Engine& engine, const ActionRequest& request) {
  // A stop signal from here on fails the action like any other cause: git is
  // killed, the lock goes and the line is written before the engine ends.
  const UnwindOnStop unwinding;
  ActionOutcome outcome;
  ActionLog& log = outcome.log;
  log.Time = formatActionTime(std::chrono::system_clock::now());
  log.Repo = request.path;
  log.Branch = request.branch;
  log.Action = request.verb;

  auto file = ActionLogFile::open(actionLogPath(request.configPath));
  if (!file) {
    outcome.error = wrapError("open action log", file.error());
    return outcome;
  }
  outcome.error = checkAndAct(engine, request, log);
  // Whatever a stopped step made of its killed git, the action was cut short.
  if (stopRequested()) outcome.error = Error{kInterrupted};

  // The one line of this action, success or failure; the lock is gone by now.
  if (outcome.error) {
    log.Error = outcome.error->message;
  } else {
    log.Result = "ok";
  }
  if (auto written = file->append(actionLogJson(log) + "\n")) {
    outcome.error = wrapError("action result " + log.Result + "; write action log", *written);
  } else if (auto synced = file->sync()) {
    outcome.error = wrapError("action result " + log.Result + "; sync action log", *synced);
  }
  file->close();
  return outcome;
}

}  // namespace orvane::engine
