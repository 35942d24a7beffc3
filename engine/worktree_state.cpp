#include "engine/worktree_state.h"

#include <sys/stat.h>

#include <array>

#include "engine/split_text.h"

namespace orvane::engine {
namespace {

// Per-worktree markers resolve inside the worktree's own git folder.
constexpr std::array<const char*, 6> kOperationMarkers = {
    "rebase-merge", "rebase-apply", "MERGE_HEAD", "CHERRY_PICK_HEAD", "REVERT_HEAD", "sequencer",
};

bool markerPresent(const Engine& engine, const std::string& path, const char* marker) {
  auto resolved = engine.git(path, {"rev-parse", "--path-format=absolute", "--git-path", marker});
  // A marker git cannot place counts as absent.
  if (!resolved || resolved->empty()) return false;
  struct stat info {};
  return ::stat(resolved->c_str(), &info) == 0;
}

}  // namespace

MaybeError idle(const Engine& engine, const std::string& path) {
  for (const char* marker : kOperationMarkers) {
    if (markerPresent(engine, path, marker)) return Error{"finish the existing git operation first"};
  }
  return std::nullopt;
}

bool rebasing(const Engine& engine, const std::string& path) {
  return markerPresent(engine, path, "rebase-merge") || markerPresent(engine, path, "rebase-apply");
}

MaybeError visibleIndex(const Engine& engine, const std::string& path) {
  auto listed = engine.git(path, {"ls-files", "-v", "-z"});
  if (!listed) return listed.error();
  for (const std::string& entry : splitText(*listed, '\0')) {
    if (entry.size() <= 2) continue;
    const char flag = entry[0];
    if (flag == 'S' || (flag >= 'a' && flag <= 'z')) {
      return Error{"index flags can hide uncommitted changes; resolve in git first: " + entry.substr(2)};
    }
  }
  return std::nullopt;
}

Error recoverRebase(const Engine& engine, const std::string& path, const Error& rebaseError) {
  // The run's own deadline may be spent already; leaving a half-done rebase
  // behind would be worse than running a little over.
  Engine recovery = engine;
  recovery.ctx = Deadline::after(kRebaseRecoveryDeadline);
  if (!rebasing(recovery, path)) return rebaseError;
  auto aborted = recovery.git(path, {"rebase", "--abort"});
  if (aborted) return rebaseError;
  return Error{rebaseError.message + "\nrebase --abort: " + aborted.error().message};
}

}  // namespace orvane::engine
