#pragma once

// The frame of every action verb: the log line, the fresh scan, the pick of
// the one branch the request names, and the guarded mutation.

#include <string>

#include "engine/action_log.h"
#include "engine/engine.h"
#include "engine/report.h"
#include "engine/verbs.h"

namespace orvane::engine {

struct ActionOutcome {
  ActionLog log;     // as appended to the log file; "result" is "ok" on success
  MaybeError error;  // the action's failure, or the log's own
};

/// Runs the request's verb on its branch of the worktree at its path and
/// appends one line to `actions.jsonl` beside its configuration file on every
/// way out after opening it.
ActionOutcome action(const Engine& engine, const ActionRequest& request);

/// The record at exactly `path` for `branch`; only when none matches, the
/// detached record at that path. Null when neither exists.
const Repository* pickBranch(const Report& report, const std::string& path, const std::string& branch);

}  // namespace orvane::engine
