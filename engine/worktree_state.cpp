#include "engine/worktree_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "engine/split_text.h"

namespace orvane::engine {
namespace {

// Per-worktree markers resolve inside the worktree's own git folder.
constexpr std::array<const char*, 6> kOperationMarkers = {
    "rebase-merge", "rebase-apply", "MERGE_HEAD", "CHERRY_PICK_HEAD", "REVERT_HEAD", "sequencer",
};
constexpr std::array<const char*, 2> kRebaseMarkers = {"rebase-merge", "rebase-apply"};

bool markerExists(const std::string& path) {
  struct stat info {};
  // A marker git cannot place counts as absent.
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// Whether any of `markers` is present, asked of git in one process; one
// marker at a time only when that answer cannot be split per marker.
template <std::size_t N>
bool anyMarkerPresent(const Engine& engine, const std::string& path, const std::array<const char*, N>& markers) {
  std::vector<std::string> args{"rev-parse", "--path-format=absolute"};
  for (const char* marker : markers) {
    args.push_back("--git-path");
    args.push_back(marker);
  }
  if (auto resolved = engine.git(path, args)) {
    const std::vector<std::string> paths = splitText(*resolved, '\n');
    if (paths.size() == N) return std::any_of(paths.begin(), paths.end(), markerExists);
  }
  for (const char* marker : markers) {
    auto resolved = engine.git(path, {"rev-parse", "--path-format=absolute", "--git-path", marker});
    if (resolved && markerExists(*resolved)) return true;
  }
  return false;
}

}  // namespace

MaybeError idle(const Engine& engine, const std::string& path) {
  if (anyMarkerPresent(engine, path, kOperationMarkers)) return Error{"finish the existing git operation first"};
  // Markers that git could not be asked about were taken as absent.
  if (engine.ctx.expired()) return Error{kGitTimedOut, ErrorKind::DeadlineExceeded};
  return std::nullopt;
}

bool rebasing(const Engine& engine, const std::string& path) {
  return anyMarkerPresent(engine, path, kRebaseMarkers);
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
  // The run's own deadline may be spent already, or a stop signal may have
  // ended the rebase; leaving a half-done rebase behind would be worse than
  // running a little over.
  Engine recovery = engine;
  recovery.ctx = Deadline::after(kRebaseRecoveryDeadline);
  recovery.ctx.stoppable = false;
  if (!rebasing(recovery, path)) return rebaseError;
  auto aborted = recovery.git(path, {"rebase", "--abort"});
  if (aborted) return rebaseError;
  return Error{rebaseError.message + "\nrebase --abort: " + aborted.error().message};
}

}  // namespace orvane::engine
