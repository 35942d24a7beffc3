#pragma once

// The nine per-repository safety switches. Unset means: inherit from the layer
// below (built-in values, then "safety_defaults", then the repository's entry).

#include <optional>
#include <string>

#include "engine/error.h"

namespace orvane::engine {

class JsonWriter;

struct SafetySettings {
  std::optional<bool> PushExisting;
  std::optional<bool> PullFF;
  std::string Publish;  // "ask", "always", "off" or empty (unset)
  std::optional<bool> PushTags;
  std::optional<bool> PullRebase;
  std::optional<bool> RewriteHistory;
  std::string Cleanup;  // "suggest", "auto", "off" or empty (unset)
  std::optional<bool> DiscardWorktree;
  std::optional<bool> DeleteRemote;

  /// `upper` laid over this record: its set switches win, false included.
  SafetySettings overlay(const SafetySettings& upper) const;

  /// Checks the two text switches.
  MaybeError validate() const;

  bool operator==(const SafetySettings&) const = default;
};

/// Built-in values: publish "ask", cleanup "suggest", the rest unset.
SafetySettings builtInSafety();

/// The switch's value when set, else `fallback`.
inline bool on(const std::optional<bool>& value, bool fallback) {
  return value.value_or(fallback);
}

/// Writes the record as a JSON object holding only its set switches, in field order.
void writeJson(JsonWriter& json, const SafetySettings& settings);

}  // namespace orvane::engine
