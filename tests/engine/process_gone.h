#pragma once

// Waiting for processes that a test started, or that one of its children
// started, to end: always for the event, with a limit generous enough for a
// busy machine.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace orvane::engine::testing {

/// True once `pid` has ended (a zombie counts as ended), checked for up to `limit`.
bool processGone(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(60));

/// The wait status of the test's own child `pid` once it has ended; none when
/// it still runs after `limit`, in which case it is killed and reaped.
std::optional<int> waitForExit(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(120));

/// True once `file` exists, checked for up to `limit`; for a file that a
/// child writes (by rename, so whole) to say how far it has come.
bool waitForFile(const std::string& file, std::chrono::seconds limit = std::chrono::seconds(120));

}  // namespace orvane::engine::testing
