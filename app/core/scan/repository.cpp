/*
 * Decodes one scanned branch row and derives from its flags and counts what the user may do with
 * it. The push and pull tests, the state text and the one-click action read the same fields, but
 * only the action also weighs safety settings. Those come from the row itself or, failing that,
 * from the configuration.
 */
#include "app/core/scan/repository.h"

#include "app/core/configuration/configuration.h"
#include "app/core/foundation/json_reader.h"

namespace orvane {

bool Repository::canPush() const {
  // Uncommitted changes do not stand in the way of a push, though they do of a pull.
  return ahead > 0 && behind == 0 && !diverged && !detached && !noUpstream && !error;
}

bool Repository::canPull() const {
  return behind > 0 && ahead == 0 && !dirty && !diverged && !detached && !noUpstream &&
         !isCheckedOutNowhere() && !error;
}

bool Repository::canPruneWorktrees() const {
  // An absent list counts as an empty one.
  return pruneToken && !missingWorktrees.value_or(QStringList()).isEmpty();
}

QString Repository::state() const {
  // The first match wins, so the order ranks the states: a dirty row with ahead 2 and behind 0
  // reads "Uncommitted changes" even where canPush() holds.
  if (detached) return QStringLiteral("Detached HEAD");
  if (noUpstream) return QStringLiteral("Publish");
  if (diverged) return QStringLiteral("Diverged \u00b7 resolve in git");
  if (isCheckedOutNowhere() && behind > 0) return QStringLiteral("Pull: check out in git first");
  if (dirty) return QStringLiteral("Uncommitted changes");
  if (ahead == 0 && behind == 0) return QStringLiteral("All pushed");
  if (canPull()) return QStringLiteral("Pull fast-forward");
  return QStringLiteral("Ready to push");
}

SafetySettings Repository::settings(const Configuration& configuration) const {
  // The built-in values stand in for whatever the scanned settings leave unset.
  if (safety) return SafetySettings::safe().overlay(*safety);
  return configuration.safety(repoPath);
}

std::optional<QString> Repository::primaryAction(const SafetySettings& settings) const {
  if (detached || error) return std::nullopt;
  // Tested before the counts: without an upstream, publishing is the one action offered, whatever
  // ahead and behind say.
  if (noUpstream) {
    if (settings.publish == PublishPolicy::Off) return std::nullopt;
    return QStringLiteral("publish");
  }
  // A branch with commits on both sides gets no action: ahead 2 and behind 1 ends in this block
  // with none.
  if (ahead > 0) {
    if (behind == 0 && !diverged && settings.pushExisting == true) return QStringLiteral("push");
    return std::nullopt;
  }
  if (ahead == 0 && behind > 0) {
    if (!dirty && !diverged && !isCheckedOutNowhere() && settings.pullFF == true) {
      return QStringLiteral("pull");
    }
  }
  return std::nullopt;
}

Repository Repository::fromJson(const JsonReader& object) {
  // Members are read in this order, which decides the failure reported first.
  Repository repository;
  repository.path = object.requiredString("path");
  repository.name = object.requiredString("name");
  repository.branch = object.requiredString("branch");
  repository.upstream = object.requiredString("upstream");
  repository.head = object.requiredString("head");
  repository.ahead = object.requiredInt64("ahead");
  repository.behind = object.requiredInt64("behind");
  repository.diverged = object.requiredBool("diverged");
  repository.dirty = object.requiredBool("dirty");
  repository.detached = object.requiredBool("detached");
  repository.production = object.requiredBool("production");
  // One commit that fails to decode fails the whole row.
  repository.commits = object.requiredList("commits", &Commit::fromJson);
  repository.error = object.optionalString("error");
  if (const auto safety = object.optionalObject("safety")) {
    repository.safety = SafetySettings::fromJson(*safety);
  }
  repository.missingWorktrees = object.optionalStringList("missing_worktrees");
  repository.pruneToken = object.optionalString("prune_token");
  repository.repoPath = object.requiredString("repo_path");
  repository.noUpstream = object.requiredBool("no_upstream");
  repository.notCheckedOut = object.optionalBool("not_checked_out");
  return repository;
}

}  // namespace orvane
