#pragma once

#include <string>

#include "engine/error.h"

namespace orvane::engine {

/// The absolute, lexically cleaned path with every symbolic link resolved.
/// "path must be absolute: <path>" for an empty or relative path, "path holds
/// a NUL byte: <quoted path>" for one with a NUL in it; a missing
/// element, a link loop or an unreadable folder comes back as the file system's
/// error with its kind (NotExist, PermissionDenied) kept.
Result<std::string> canonical(const std::string& path);

/// The lexical cleaning alone: repeated separators folded, "." removed, ".."
/// resolved against the element before it, no trailing separator but the root's.
std::string cleanPath(const std::string& path);

}  // namespace orvane::engine
