#pragma once

// The strict decoding of the configuration file's bytes.

#include <cstddef>
#include <string_view>

#include "engine/config.h"
#include "engine/error.h"

namespace orvane::engine {

/// The reader never looks beyond this many bytes of the file.
inline constexpr std::size_t kConfigLimit = 1 << 20;

/// Decodes exactly one JSON object into a Config. A key matching no field, at
/// any level, and a value of the wrong type are "read config: ..." errors, as
/// are invalid JSON, a byte-order mark and a top-level value that is no object;
/// anything but white space after the object is "config must contain one JSON
/// object". Keys match exactly; a key that differs from a field's only in
/// letter case is refused. When a key occurs twice, the later value replaces
/// the earlier one whole, null included. A NUL byte anywhere in the file, or a
/// NUL in a path that would reach the file system, is refused. The interval is
/// returned as written.
Result<Config> readConfig(std::string_view bytes);

}  // namespace orvane::engine
