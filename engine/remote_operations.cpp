#include "engine/remote_operations.h"

#include "engine/branch_inspection.h"
#include "engine/cleanup.h"
#include "engine/guarded_mutation.h"
#include "engine/ignored_collision.h"
#include "engine/ref_names.h"
#include "engine/remote_refs.h"
#include "engine/split_text.h"
#include "engine/worktree_state.h"

namespace orvane::engine {
namespace {

struct Fetched {
  UpstreamRef upstream;
  std::string commit;
  AheadBehind counts;
};

// Brings the upstream's tracking ref to the remote's state and checks that the
// branch itself did not move meanwhile.
Result<Fetched> fetchUpstream(const Engine& engine, Repository& r) {
  auto configured = upstream(engine, r);
  if (!configured) return configured.error();
  auto old = engine.git(r.Path, {"rev-parse", "--verify", r.Upstream});
  if (!old) return old.error();
  auto fetched = fetch(engine, r.Path, configured->remote, configured->merge);
  if (!fetched) return fetched.error();
  // Only if the tracking ref still holds what it held before the fetch.
  if (auto moved = engine.git(r.Path, {"update-ref", r.Upstream, *fetched, *old}); !moved) return moved.error();
  if (auto changed = unchanged(engine, r)) return *changed;
  // Counted from the head just checked, which is also the commit a push sends.
  auto counted = counts(engine, r.Path, r.Head, *fetched);
  if (!counted) return counted.error();
  return Fetched{*configured, *fetched, *counted};
}

std::string lease(const std::string& ref, const std::string& expected) {
  return "--force-with-lease=" + ref + ":" + expected;
}

MaybeError pull(const Engine& engine, const Repository& r, const Fetched& f, ActionLog& log) {
  if (r.Dirty) return Error{"uncommitted changes; pull refused"};
  log.Old = log.New = r.Head;
  if (f.counts.ahead > 0 && f.counts.behind > 0) return Error{"branch has diverged; action refused"};
  if (f.counts.behind > 0) {
    auto merged = engine.git(r.Path, {"merge", "--no-squash", "--ff-only", "--no-overwrite-ignore",
                                      "--no-autostash", "--no-edit", f.commit});
    if (!merged) return merged.error();
  }
  auto head = engine.git(r.Path, {"rev-parse", "--verify", "HEAD"});
  if (!head) return head.error();
  log.New = *head;
  if (f.counts.behind > 0 && *head != f.commit) {
    return Error{"pull did not fast-forward HEAD to the fetched upstream"};
  }
  return std::nullopt;
}

MaybeError rebase(const Engine& engine, const Repository& r, const Fetched& f, ActionLog& log) {
  if (r.Dirty) return Error{"uncommitted changes; pull refused"};
  log.Old = log.New = r.Head;
  if (auto collision = noIgnoredCollision(engine, r.Path, f.commit)) return collision;
  auto rebased = engine.git(r.Path, {"rebase", "--no-autostash", "--no-update-refs", "--no-autosquash", f.commit});
  if (!rebased) return recoverRebase(engine, r.Path, rebased.error());
  auto head = engine.git(r.Path, {"rev-parse", "--verify", "HEAD"});
  if (!head) return head.error();
  log.New = *head;
  return std::nullopt;
}

MaybeError deleteRemote(const Engine& engine, const Repository& r, const Fetched& f, ActionLog& log) {
  auto defaultRef = defaultBranch(engine, r.Path, f.upstream.remote);
  if (!defaultRef) return defaultRef.error();
  if (f.upstream.merge == *defaultRef) return Error{"cannot delete the default branch"};
  log.Old = f.commit;
  return push(engine, r.Path, f.upstream.remote, {lease(f.upstream.merge, f.commit), "--delete"},
              f.upstream.merge);
}

}  // namespace

MaybeError remoteAction(const Engine& engine, Repository& r, const std::string& verb, ActionLog& log) {
  auto fetched = fetchUpstream(engine, r);
  if (!fetched) return fetched.error();
  const Fetched& f = *fetched;
  // The checked head by its id: a commit made to the branch since the checks
  // is not sent unseen, and the log's "new_sha" is what the remote receives.
  const std::string refspec = r.Head + ":" + f.upstream.merge;
  if (verb == "push") {
    log.Old = f.commit;
    log.New = r.Head;
    if (f.counts.behind > 0) return Error{"branch is behind upstream or has diverged; push refused"};
    return push(engine, r.Path, f.upstream.remote, {}, refspec);
  }
  if (verb == "rewrite") {
    log.Old = f.commit;
    log.New = r.Head;
    // The remote branch is replaced only while it still holds what was fetched.
    return push(engine, r.Path, f.upstream.remote, {lease(f.upstream.merge, f.commit)}, refspec);
  }
  if (verb == "pull") return pull(engine, r, f, log);
  if (verb == "rebase") return rebase(engine, r, f, log);
  if (verb == "push-tags") return pushTags(engine, r, f.upstream.remote, f.commit);
  if (verb == "delete-remote") return deleteRemote(engine, r, f, log);
  return Error{"unknown action"};
}

MaybeError publish(const Engine& engine, Repository& r, const SafetySettings& settings, ActionLog& log) {
  if (!r.NoUpstream) return Error{"branch already has an upstream"};
  if (settings.Publish == "ask" && !engine.approvePublish) {
    return Error{"publish needs confirmation (--approve-publish)"};
  }
  if (auto failure = namedRemote(engine, r.Path, "origin")) return failure;
  const std::string ref = kBranchRefs + r.Branch;
  if (auto checked = engine.git(r.Path, {"check-ref-format", ref}); !checked) return checked.error();
  auto existing = engine.git(r.Path, {"ls-remote", "--heads", "origin", ref});
  if (!existing) return existing.error();
  if (!existing->empty()) return Error{"remote branch already exists; set its upstream in git first"};
  if (auto changed = unchanged(engine, r)) return changed;
  log.New = r.Head;
  // The checked head by its id, as for "push". An empty expected value: the
  // push succeeds only while origin has no such branch.
  if (auto failure = push(engine, r.Path, "origin", {lease(ref, "")}, r.Head + ":" + ref)) return failure;
  // git sets no upstream for a push from a commit id (--set-upstream is then
  // silently ignored), so it is recorded here as --set-upstream would.
  const std::string section = "branch." + r.Branch;
  if (auto set = engine.git(r.Path, {"config", section + ".remote", "origin"}); !set) return set.error();
  if (auto set = engine.git(r.Path, {"config", section + ".merge", ref}); !set) return set.error();
  return std::nullopt;
}

MaybeError pushTags(const Engine& engine, const Repository& r, const std::string& remote,
                    const std::string& fetched) {
  auto listed = engine.git(r.Path, {"for-each-ref", "--format=%(refname)", "refs/tags/"});
  if (!listed) return listed.error();
  for (const std::string& tag : splitText(*listed, '\n')) {
    if (tag.empty()) continue;
    auto id = engine.git(r.Path, {"rev-parse", "--verify", tag});
    if (!id) return id.error();
    auto commit = engine.git(r.Path, {"rev-parse", "--verify", *id + "^{commit}"});
    if (!commit) continue;  // a tag of a tree or blob is never pushed
    const bool onRemote = engine.git(r.Path, {"merge-base", "--is-ancestor", *commit, fetched}).ok();
    const bool onBranch = onRemote && engine.git(r.Path, {"merge-base", "--is-ancestor", *commit, r.Head}).ok();
    if (!onBranch) continue;
    if (auto failure = push(engine, r.Path, remote, {}, *id + ":" + tag)) return failure;
  }
  return std::nullopt;
}

}  // namespace orvane::engine
