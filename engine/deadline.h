#pragma once

#include <chrono>

namespace orvane::engine {

/// The point in time after which a run's git commands and folder walk stop.
/// A run uses one deadline for everything, except the abort of a failed rebase,
/// which gets a fresh one of its own.
struct Deadline {
  std::chrono::steady_clock::time_point at;
  /// Whether a stop signal ends the work too (stop_signal.h). Work that must
  /// not be left half done, such as the abort of a failed rebase, runs on.
  bool stoppable = true;

  static Deadline after(std::chrono::steady_clock::duration span) {
    return Deadline{std::chrono::steady_clock::now() + span};
  }
  bool expired() const { return std::chrono::steady_clock::now() >= at; }
};

/// The cause text of every failure that the deadline produced.
inline constexpr const char* kDeadlineExceeded = "context deadline exceeded";

/// What a git command reports when the deadline stopped it or kept it from starting.
inline constexpr const char* kGitTimedOut = "git timed out: context deadline exceeded";

}  // namespace orvane::engine
