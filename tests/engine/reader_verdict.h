#pragma once

// What the engine's file reader says, for a test's message.

#include <string>

#include "engine/plain_repository.h"

namespace orvane::engine::testing {

/// "reads", or why `reader` does not read `folder` (while it is off, why it is off).
inline std::string readerSays(const PlainRepositoryReader& reader, const std::string& folder) {
  const Result<PlainRepository> read = reader.read(folder);
  return read ? "reads" : read.error().message;
}

/// "on", or why `reader` is off in this run: what it then says of any folder.
inline std::string readerRefusal(const PlainRepositoryReader& reader) {
  return reader.enabled() ? "on" : readerSays(reader, "/");
}

}  // namespace orvane::engine::testing
