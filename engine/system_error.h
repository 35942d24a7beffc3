#pragma once

// The engine's form of a failed system call: "<operation> <path>: <reason>",
// with the reason in lower case and the kind kept for callers that test it.

#include <string>

#include "engine/error.h"

namespace orvane::engine {

/// The error for `errnum` (an errno value) met by `operation` on `path`.
Error systemError(const std::string& operation, const std::string& path, int errnum);

/// The lower-case reason text of `errnum`.
std::string errnoText(int errnum);

}  // namespace orvane::engine
