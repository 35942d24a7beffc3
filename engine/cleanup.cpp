/*
 * Checks that a branch is merged and pushed, then removes its worktree and deletes the branch. The
 * merge targets come either freshly fetched or from local tracking refs, in one struct, so the
 * ancestor tests are the same for both. The removal runs in a fixed order: eligibility, a check
 * that the record still holds, the worktree, the branch. git refuses to delete a branch that a
 * worktree has checked out, so the worktree must go first. A step that fails returns its error at
 * once, so a worktree that could not be removed keeps its branch.
 */
#include "engine/cleanup.h"

#include <sstream>

#include "engine/canonical_path.h"
#include "engine/discard_manifest.h"
#include "engine/guarded_mutation.h"
#include "engine/json_writer.h"
#include "engine/ref_names.h"
#include "engine/remote_refs.h"
#include "engine/split_text.h"

namespace orvane::engine {
namespace {

constexpr const char* kRefused = "uncommitted or ignored files; cleanup refused";

struct MergeTargets {
  std::string defaultRef;
  std::string defaultCommit;
  std::string upstreamCommit;
};

// The remote's default branch and the upstream's commit, as the remote has them now.
Result<MergeTargets> remoteTargets(const Engine& engine, const Repository& r, const UpstreamRef& up) {
  auto defaultRef = defaultBranch(engine, r.Path, up.remote);
  if (!defaultRef) return defaultRef.error();
  auto defaultCommit = fetch(engine, r.Path, up.remote, *defaultRef);
  if (!defaultCommit) return defaultCommit.error();
  auto upstreamCommit = fetch(engine, r.Path, up.remote, up.merge);
  if (!upstreamCommit) return upstreamCommit.error();
  return MergeTargets{*defaultRef, *defaultCommit, *upstreamCommit};
}

// The same from the local tracking refs, without the network.
Result<MergeTargets> trackedTargets(const Engine& engine, const Repository& r, const UpstreamRef& up) {
  auto target = trackedDefaultFromGit(engine, r.Path, up.remote);
  if (!target) return target.error();
  // With --verify, rev-parse fails unless the upstream resolves to a single object.
  auto upstreamCommit = engine.git(r.Path, {"rev-parse", "--verify", r.Upstream});
  if (!upstreamCommit) return upstreamCommit.error();
  return MergeTargets{target->ref, target->commit, *upstreamCommit};
}

// The exit status is the answer, so a git call that fails for another reason also reads as "not an
// ancestor" and can only lead to a refusal. A commit counts as its own ancestor.
bool isAncestor(const Engine& engine, const std::string& path, const std::string& commit,
                const std::string& of) {
  return engine.git(path, {"merge-base", "--is-ancestor", commit, of}).ok();
}

// A submodule is an index entry of mode 160000, which ls-files --stage prints at the start of its
// line. This is asked before a forced removal, as --force also lifts git's own refusal to remove a
// worktree with submodules.
MaybeError refuseSubmodules(const Engine& engine, const std::string& path) {
  auto staged = engine.git(path, {"ls-files", "--stage"});
  if (!staged) return staged.error();
  for (const std::string& line : splitText(*staged, '\n')) {
    if (line.size() > 6 && line.starts_with("160000 ")) return Error{"remove worktrees containing submodules in git"};
  }
  return std::nullopt;
}

// Where the removal and the branch deletion run: the repository path, unless
// that is the worktree being removed (a bare repository is reported under its
// first present worktree); then the git folder, which outlives it.
Result<std::string> gitHome(const Engine& engine, const Repository& r) {
  if (r.NotCheckedOut) return r.RepoPath;
  auto repository = canonical(r.RepoPath);  // as git prints it; r.Path is canonical
  if (!repository || *repository != r.Path) return r.RepoPath;
  return engine.common(r.Path);
}

// Removes the linked worktree of `r`, discarding its files only when that was
// allowed, typed and previewed with an unchanged token.
MaybeError removeWorktree(const Engine& engine, const Repository& r, const std::string& home, bool mayDiscard,
                          const std::string& confirm) {
  if (!mayDiscard) {
    auto status = cleanupStatus(engine, r.Path);
    if (!status) return status.error();
    if (!status->empty()) return Error{kRefused};
  }
  auto manifest = discardManifest(engine, r.Path);
  if (!manifest) return manifest.error();
  // Nothing to discard, so --force is left out: git still refuses if a modified or untracked file
  // has turned up since the manifest was read.
  if (manifest->files.empty()) {
    auto removed = engine.git(home, {"worktree", "remove", "--", r.Path});
    return removed ? MaybeError{} : MaybeError{removed.error()};
  }
  if (!mayDiscard) return Error{kRefused};
  if (confirm != r.Name) return Error{"discard needs --confirm to exactly match " + quoted(r.Name)};
  // The manifest was just built again, so a matching token means that the files are still those
  // previewed. An empty token is refused by itself and never compared.
  if (engine.discardToken.empty() || engine.discardToken != manifest->token) {
    return Error{"files changed or no discard preview; review cleanup-list again"};
  }
  if (auto submodules = refuseSubmodules(engine, r.Path)) return submodules;
  auto removed = engine.git(home, {"worktree", "remove", "--force", "--", r.Path});
  return removed ? MaybeError{} : MaybeError{removed.error()};
}

}  // namespace

// The explicit options override user settings that would hide untracked files or changed
// submodules. An untracked folder may appear as one entry, which is enough for callers that only
// test for emptiness.
Result<std::string> cleanupStatus(const Engine& engine, const std::string& path) {
  return engine.git(path, {"status", "--porcelain=v1", "-z", "--untracked-files=normal", "--ignored",
                           "--ignore-submodules=none"});
}

Result<DefaultTarget> trackedDefaultFromGit(const Engine& engine, const std::string& path, const std::string& remote) {
  auto tracking = engine.git(path, {"symbolic-ref", "--quiet", "refs/remotes/" + remote + "/HEAD"});
  if (!tracking) return tracking.error();
  const std::string prefix = "refs/remotes/" + remote + "/";
  if (!tracking->starts_with(prefix)) return Error{"invalid remote default branch"};
  auto commit = engine.git(path, {"rev-parse", "--verify", *tracking});
  if (!commit) return commit.error();
  // With remote "origin", refs/remotes/origin/main loses its prefix and becomes the branch ref of
  // "main", the form that defaultBranch returns too.
  return DefaultTarget{kBranchRefs + tracking->substr(prefix.size()), *commit};
}

Result<std::string> defaultBranch(const Engine& engine, const std::string& path, const std::string& remote) {
  auto listed = engine.git(path, {"ls-remote", "--symref", remote, "HEAD"});
  if (!listed) return listed.error();
  for (const std::string& line : splitText(*listed, '\n')) {
    // The wanted line reads "ref: refs/heads/main", a tab, then "HEAD": three words, the second
    // being the ref. A remote whose HEAD is detached prints no such line and ends in the error
    // below.
    if (!line.starts_with("ref: " + kBranchRefs)) continue;
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (fields.size() == 3 && fields[2] == "HEAD") return fields[1];
  }
  return Error{"remote default branch is unavailable"};
}

MaybeError cleanupEligible(const Engine& engine, const Repository& r, bool refresh) {
  auto listed = engine.worktrees(r.Path);
  if (!listed) return listed.error();
  // git lists the main worktree first. A record checked out nowhere is exempt, since its path may
  // be that of the first worktree while only its branch would go.
  if (listed->empty() || (!r.NotCheckedOut && r.Path == listed->front())) {
    return Error{"cannot clean up the main worktree"};
  }
  auto up = upstream(engine, r);
  if (!up) return up.error();
  auto targets = refresh ? remoteTargets(engine, r, *up) : trackedTargets(engine, r, *up);
  if (!targets) return targets.error();
  if (kBranchRefs + r.Branch == targets->defaultRef) return Error{"cannot clean up the default branch"};
  // Both must hold: a head merged into the default branch but one commit ahead of its upstream is
  // still refused.
  if (isAncestor(engine, r.Path, r.Head, targets->defaultCommit) &&
      isAncestor(engine, r.Path, r.Head, targets->upstreamCommit)) {
    return std::nullopt;
  }
  // A merge-base that the deadline stopped answered nothing about the branch.
  if (engine.ctx.expired()) return Error{kGitTimedOut, ErrorKind::DeadlineExceeded};
  return Error{"branch must be merged into the default branch and pushed"};
}

MaybeError cleanup(const Engine& engine, Repository& r, const SafetySettings& settings,
                   const std::string& confirm, ActionLog& log) {
  // Only automatic runs are held to these settings; one asked for by hand goes on to the checks
  // below.
  if (engine.autoCleanup && (settings.Cleanup != "auto" || r.Production)) {
    return Error{"automatic cleanup is disabled for this repository"};
  }
  if (auto ineligible = cleanupEligible(engine, r, true)) return ineligible;
  if (auto changed = unchanged(engine, r)) return changed;
  // Worked out while r.Path still exists, as git may have to be asked there and the branch is
  // deleted after that folder is gone.
  auto home = gitHome(engine, r);
  if (!home) return home.error();
  if (!r.NotCheckedOut) {
    // An automatic run never discards files, even where the setting allows it.
    const bool mayDiscard = on(settings.DiscardWorktree, false) && !engine.autoCleanup;
    if (auto failure = removeWorktree(engine, r, *home, mayDiscard, confirm)) return failure;
  }
  // Recorded before the delete, so the log holds the head even if git then refuses.
  log.Old = r.Head;
  // git's safe delete refuses a branch it does not itself see as merged.
  auto deleted = engine.git(*home, {"branch", "-d", "--", r.Branch});
  // The worktree may already be gone here, so a failure can leave the branch without one.
  if (!deleted) return deleted.error();
  return std::nullopt;
}

}  // namespace orvane::engine
