#pragma once

// Permission checks do not bind the superuser, and the suite often runs as
// root: this runs a piece of a test as an ordinary user so they still apply.

#include <functional>
#include <optional>
#include <string>

namespace orvane::engine::testing {

/// Runs `work` and returns its text. As the superuser, `work` runs in a child
/// process under the user "nobody" (uid and gid 65534), so `work` must only
/// read what that user may read; nullopt when that child failed.
std::optional<std::string> runUnprivileged(const std::function<std::string()>& work);

}  // namespace orvane::engine::testing
