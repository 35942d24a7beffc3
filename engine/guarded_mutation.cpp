/*
 * Runs one verb on one repository behind a chain of checks, where the first failure returns its
 * error and the verb is not started. Confirmation, settings and the recorded branch state are
 * checked before the lock is taken; whether git is idle and the index is visible is checked under
 * it. The branch itself can be compared with its earlier reading through a separate function that
 * fills a second record and matches the two.
 */
#include "engine/guarded_mutation.h"

#include "engine/action_lock.h"
#include "engine/branch_inspection.h"
#include "engine/cleanup.h"
#include "engine/json_writer.h"
#include "engine/prune_worktrees.h"
#include "engine/ref_names.h"
#include "engine/remote_operations.h"
#include "engine/worktree_state.h"

namespace orvane::engine {

std::optional<bool> verbAllowed(const SafetySettings& settings, const std::string& verb) {
  if (verb == "push") return on(settings.PushExisting, true);
  if (verb == "pull") return on(settings.PullFF, true);
  if (verb == "rebase") return on(settings.PullRebase, false);
  if (verb == "rewrite") return on(settings.RewriteHistory, false);
  if (verb == "push-tags") return on(settings.PushTags, false);
  if (verb == "delete-remote") return on(settings.DeleteRemote, false);
  // Any value other than "off" passes here; the settings go on to the verb's own function.
  if (verb == "publish") return settings.Publish != "off";
  if (verb == "cleanup") return settings.Cleanup != "off";
  if (verb == "prune-worktrees") return true;
  // Empty rather than false, so that the caller can tell an unknown verb from a disabled one.
  return std::nullopt;
}

MaybeError unchanged(const Engine& engine, Repository& r) {
  // Starts with just the path and branch name, so the head and upstream compared below come from a
  // new reading, not from `r`.
  Repository fresh;
  fresh.Path = r.Path;
  fresh.Branch = r.Branch;
  // Only names and heads are compared: the commit list is not read again.
  MaybeError inspected = r.NotCheckedOut
                             ? inspectBranch(engine, fresh, kBranchRefs + r.Branch, CommitList::Skip)
                             : inspect(engine, fresh, CommitList::Skip);
  if (inspected) return inspected;
  // Dirty is left out of the comparison: new uncommitted changes alone do not fail here but reach
  // the caller through `r.Dirty`.
  if (fresh.Detached || fresh.Branch != r.Branch || fresh.Head != r.Head || fresh.Upstream != r.Upstream) {
    return Error{"branch changed during action; rescan first"};
  }
  if (auto busy = idle(engine, r.Path)) return busy;
  r.Dirty = fresh.Dirty;
  return std::nullopt;
}

// `r` is taken by value, so what a verb changes in it does not reach the caller's record.
MaybeError mutate(const Engine& engine, Repository r, const std::string& verb, const std::string& confirm,
                  ActionLog& log) {
  if (r.Production && confirm != r.Name) {
    return Error{"production repository: --confirm must exactly match " + quoted(r.Name)};
  }
  auto settings = engine.policy(r.Path);
  if (!settings) return settings.error();
  const std::optional<bool> allowed = verbAllowed(*settings, verb);
  if (!allowed) return Error{"unknown action"};
  if (!*allowed) return Error{verb + " is disabled in safety settings"};
  // These two verbs need the exact name for every repository, not just for a production one.
  if ((verb == "rewrite" || verb == "delete-remote") && confirm != r.Name) {
    return Error{"--confirm must exactly match " + quoted(r.Name)};
  }
  // Judged by the record as it was passed in; nothing has been read again at this point.
  if ((verb == "pull" || verb == "rebase") && (r.NotCheckedOut || r.Dirty)) {
    return Error{"branch is not checked out or has uncommitted changes; pull refused"};
  }

  // The lock is taken on the common identity and not on the path, so linked worktrees of one
  // repository ask for the same lock.
  auto identity = engine.common(r.Path);
  if (!identity) return identity.error();
  auto lock = ActionLock::acquire(*identity);
  if (!lock) return lock.error();
  // From here the lock is held; it goes when `lock` leaves scope, on every path.

  if (auto busy = idle(engine, r.Path)) return busy;
  if (!r.NotCheckedOut && (verb == "pull" || verb == "rebase" || verb == "cleanup")) {
    if (auto hidden = visibleIndex(engine, r.Path)) return hidden;
  }
  if (verb == "cleanup") return cleanup(engine, r, *settings, confirm, log);
  if (verb == "prune-worktrees") return pruneWorktrees(engine, r, log);
  if (verb == "publish") return publish(engine, r, *settings, log);
  // Unknown verbs were turned away above, so what arrives here is push, pull, rebase, rewrite,
  // push-tags or delete-remote.
  return remoteAction(engine, r, verb, log);
}

}  // namespace orvane::engine
