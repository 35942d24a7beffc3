#pragma once

// A scan report as the engine writes it, for comparing whole replies.

#include <string>

#include "engine/json_writer.h"
#include "engine/scan.h"

namespace orvane::engine::testing {

inline std::string jsonOf(const Report& report) {
  JsonWriter json;
  writeJson(json, report);
  return json.text();
}

}  // namespace orvane::engine::testing
