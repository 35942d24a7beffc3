// The scan behind an action or a cleanup list: only the repository that holds
// the requested path is inspected; every other one is asked only what can
// put an error into the report, so the verb refuses exactly as after a full scan.

#include "engine/batched_inspector.h"
#include "engine/ref_names.h"
#include "engine/scan.h"

namespace orvane::engine {
namespace {

class FocusedInspector : public RepositoryInspector {
 public:
  FocusedInspector(const Engine& engine, std::string focus, FocusNeeds needs)
      : engine_(engine), full_(engine, needs.waitingCommits), focus_(std::move(focus)), needs_(needs) {}

  RepositoryInspection inspectRepository(const RepositoryUnit& unit) override {
    if (holdsFocus(unit)) return needs_.mainWorktree ? full_.inspectRepository(unit) : withoutMainWorktree(unit);
    // Its identity and worktree list are read already; the branch list is
    // the last call whose failure the report shows: the full scan's own form
    // of it, so that it fails exactly when the full scan's does. A repository
    // read from its files has well-formed, plainly named refs and nothing git
    // would wait on, so it cannot fail.
    RepositoryInspection inspection;
    if (unit.listBranches && !unit.readFromFiles) {
      auto listing = engine_.git(unit.foundPath, {"for-each-ref", kBranchesCheckedOutFormat, kBranchRefs});
      if (!listing) inspection.branchListError = listing.error();
    }
    return inspection;
  }

  const std::string* focus() const override { return &focus_; }

 private:
  // The main worktree, where its canonical path is the path git lists first,
  // is never offered for cleanup; its entry keeps only what places it in
  // the report, and its own state is not read.
  RepositoryInspection withoutMainWorktree(const RepositoryUnit& unit) {
    RepositoryUnit rest = unit;
    std::optional<Repository> main;
    for (auto worktree = rest.worktrees.begin(); worktree != rest.worktrees.end(); ++worktree) {
      if (!worktree->listedFirst || worktree->path != worktree->listed.path) continue;
      main = unit.shared;
      main->Path = worktree->path;
      main->Detached = worktree->listed.detached;
      const std::string& ref = worktree->listed.branchRef;
      if (ref.starts_with(kBranchRefs)) main->Branch = ref.substr(kBranchRefs.size());
      rest.worktrees.erase(worktree);
      break;
    }
    RepositoryInspection inspection = full_.inspectRepository(rest);
    if (main) inspection.entries.insert(inspection.entries.begin(), std::move(*main));
    return inspection;
  }

  // Entries carry a worktree's canonical path, or the found folder for the
  // branches checked out nowhere.
  bool holdsFocus(const RepositoryUnit& unit) const {
    if (unit.foundPath == focus_) return true;
    for (const UnitWorktree& worktree : unit.worktrees) {
      if (worktree.path == focus_) return true;
    }
    return false;
  }

  const Engine& engine_;
  BatchedRepositoryInspector full_;
  std::string focus_;
  FocusNeeds needs_;
};

}  // namespace

Report scanFor(const Engine& engine, const std::string& path, FocusNeeds needs) {
  FocusedInspector inspector(engine, path, needs);
  return scan(engine, inspector);
}

}  // namespace orvane::engine
