#pragma once

#include <string>
#include <string_view>

#include "engine/error.h"

namespace orvane::engine {

/// A failed file-system call as "<op> <path>: <reason>", with ENOENT and
/// EACCES/EPERM mapped to their kinds so callers can tell them apart.
Error fileError(std::string_view op, const std::string& path, int errnum);

/// The reason text of `errnum` in lower case ("no such file or directory").
std::string errnoText(int errnum);

}  // namespace orvane::engine
