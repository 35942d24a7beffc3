#pragma once

// The lock file that keeps two engine runs from acting on one repository at
// once. It lives in the git common directory, so it covers every worktree.

#include <string>

#include "engine/error.h"

namespace orvane::engine {

inline constexpr const char* kActionLockName = "orvane-action.lock";

class ActionLock {
 public:
  /// Creates `<commonDir>/orvane-action.lock` exclusively, empty, mode 0600.
  /// Fails with "repository action already running (or stale <path>): <cause>".
  static Result<ActionLock> acquire(const std::string& commonDir);

  ActionLock(ActionLock&& other) noexcept;
  ActionLock& operator=(ActionLock&&) = delete;
  /// Removes the lock file this run created.
  ~ActionLock();

  const std::string& path() const { return path_; }

 private:
  explicit ActionLock(std::string path) : path_(std::move(path)) {}

  std::string path_;  // empty once moved from
};

}  // namespace orvane::engine
