#pragma once

// Writing one reply: the JSON value and one newline, in a single write.

#include <string>

#include "engine/error.h"
#include "engine/json_writer.h"
#include "engine/output.h"

namespace orvane::engine {

/// Writes the writer's JSON followed by a newline.
MaybeError writeReply(Output& out, const JsonWriter& json);

/// The error object {"error": message}, without the newline.
std::string errorObject(const std::string& message);

}  // namespace orvane::engine
