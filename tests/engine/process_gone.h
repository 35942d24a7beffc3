#pragma once

// Whether a process that a test started, or that one of its children started,
// has ended.

#include <sys/types.h>

namespace orvane::engine::testing {

/// True once `pid` has ended (a zombie counts as ended), checked for up to
/// two seconds.
bool processGone(pid_t pid);

}  // namespace orvane::engine::testing
