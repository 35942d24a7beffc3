/*
 * Layers safety settings over each other, checks their text values and writes them as JSON. An
 * empty optional or an empty string means unset throughout: overlaying keeps the lower value,
 * validation accepts it and the JSON leaves it out.
 */
#include "engine/safety_settings.h"

#include "engine/json_writer.h"

namespace orvane::engine {

namespace {

// Serves the optional switches. It tests has_value, not the bool inside, so an upper false
// replaces a lower true.
template <typename T>
void overlayField(T& lower, const T& upper) {
  if (upper.has_value()) lower = upper;
}

// Strings have no has_value; overload resolution prefers this plain function to the template for
// them.
void overlayField(std::string& lower, const std::string& upper) {
  if (!upper.empty()) lower = upper;
}

void writeSwitch(JsonWriter& json, const char* key, const std::optional<bool>& value) {
  if (!value) return;
  json.key(key);
  json.boolean(*value);
}

void writeSwitch(JsonWriter& json, const char* key, const std::string& value) {
  if (value.empty()) return;
  json.key(key);
  json.string(value);
}

}  // namespace

// Works on a copy, so calls can be chained from the lowest layer up. With publish "ask" below and
// "off" above, the result is "off"; a further layer with publish empty leaves it "off". A new
// switch needs its own line here, or the upper layer's value is lost.
SafetySettings SafetySettings::overlay(const SafetySettings& upper) const {
  SafetySettings result = *this;
  overlayField(result.PushExisting, upper.PushExisting);
  overlayField(result.PullFF, upper.PullFF);
  overlayField(result.Publish, upper.Publish);
  overlayField(result.PushTags, upper.PushTags);
  overlayField(result.PullRebase, upper.PullRebase);
  overlayField(result.RewriteHistory, upper.RewriteHistory);
  overlayField(result.Cleanup, upper.Cleanup);
  overlayField(result.DiscardWorktree, upper.DiscardWorktree);
  overlayField(result.DeleteRemote, upper.DeleteRemote);
  return result;
}

// The comparison is exact, so "Ask" is refused.
MaybeError SafetySettings::validate() const {
  if (!Publish.empty() && Publish != "ask" && Publish != "always" && Publish != "off") {
    return Error{"publish must be ask, always or off"};
  }
  if (!Cleanup.empty() && Cleanup != "suggest" && Cleanup != "auto" && Cleanup != "off") {
    return Error{"cleanup must be suggest, auto or off"};
  }
  return std::nullopt;
}

SafetySettings builtInSafety() {
  SafetySettings settings;
  settings.Publish = "ask";
  settings.Cleanup = "suggest";
  return settings;
}

void writeJson(JsonWriter& json, const SafetySettings& settings) {
  json.beginObject();
  writeSwitch(json, "push_existing", settings.PushExisting);
  writeSwitch(json, "pull_ff", settings.PullFF);
  writeSwitch(json, "publish", settings.Publish);
  writeSwitch(json, "push_tags", settings.PushTags);
  writeSwitch(json, "pull_rebase", settings.PullRebase);
  writeSwitch(json, "rewrite_history", settings.RewriteHistory);
  writeSwitch(json, "cleanup", settings.Cleanup);
  writeSwitch(json, "discard_worktree", settings.DiscardWorktree);
  writeSwitch(json, "delete_remote", settings.DeleteRemote);
  json.endObject();
}

}  // namespace orvane::engine
