#pragma once

// The verbs that talk to a remote, run under the repository's lock once every
// guard has passed.

#include <string>

#include "engine/action_log.h"
#include "engine/engine.h"
#include "engine/report.h"

namespace orvane::engine {

/// "push", "pull", "rebase", "rewrite", "push-tags" or "delete-remote": fetches
/// the upstream, moves its tracking ref, re-checks the branch, then runs the
/// verb's step. Sets `log.Old` and `log.New` as the verb records them.
MaybeError remoteAction(const Engine& engine, Repository& r, const std::string& verb, ActionLog& log);

/// The first push of a branch without upstream, to the remote named origin.
MaybeError publish(const Engine& engine, Repository& r, const SafetySettings& settings, ActionLog& log);

/// Pushes each tag whose commit is on both the fetched upstream and the branch.
MaybeError pushTags(const Engine& engine, const Repository& r, const std::string& remote,
                    const std::string& fetched);

}  // namespace orvane::engine
