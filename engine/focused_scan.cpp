// The scan behind an action or a cleanup list: only the repository that holds
// the requested path is inspected; every other one is asked only what can
// put an error into the report, so the verb refuses exactly as after a full scan.

#include "engine/batched_inspector.h"
#include "engine/scan.h"

namespace orvane::engine {
namespace {

class FocusedInspector : public RepositoryInspector {
 public:
  FocusedInspector(const Engine& engine, std::string focus, bool waitingCommits)
      : engine_(engine), full_(engine, waitingCommits), focus_(std::move(focus)) {}

  RepositoryInspection inspectRepository(const RepositoryUnit& unit) override {
    if (holdsFocus(unit)) return full_.inspectRepository(unit);
    // Its identity and worktree list are read already; the branch list is
    // the last call whose failure the report shows: the full scan's own form
    // of it, so that it fails exactly when the full scan's does. A repository
    // read from its files has well-formed refs, so it cannot fail.
    RepositoryInspection inspection;
    if (unit.listBranches && !unit.readFromFiles) {
      auto listing = engine_.git(unit.foundPath, {"for-each-ref", kBranchesCheckedOutFormat, "refs/heads/"});
      if (!listing) inspection.branchListError = listing.error();
    }
    return inspection;
  }

 private:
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
};

}  // namespace

Report scanFor(const Engine& engine, const std::string& path, bool waitingCommits) {
  FocusedInspector inspector(engine, path, waitingCommits);
  return scan(engine, inspector);
}

}  // namespace orvane::engine
