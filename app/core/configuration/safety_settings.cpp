/*
 * Reads the nine optional switches from JSON, writes them back and combines records of them field
 * by field. Policies travel as texts: rawValue gives the spelling, and parsing searches the list
 * of allowed values for the one whose rawValue matches, so both directions share one table.
 * overlay and changed work on a copy and treat an unset switch differently: in overlay it lets the
 * lower value stand, in changed it can clear one. The functions name the fields one by one, so a
 * new switch has to be added to safe, overlay, changed, fromJson and toJson alike.
 */
#include "app/core/configuration/safety_settings.h"

#include "app/core/foundation/json_reader.h"

namespace orvane {

QString rawValue(PublishPolicy policy) {
  switch (policy) {
    case PublishPolicy::Off: return QStringLiteral("off");
    case PublishPolicy::Ask: return QStringLiteral("ask");
    case PublishPolicy::Always: return QStringLiteral("always");
  }
  // Reached only by a value outside the enumerators. With no default case, a compiler can warn
  // when a new enumerator is not handled above.
  return {};
}

QString rawValue(CleanupPolicy policy) {
  switch (policy) {
    case CleanupPolicy::Off: return QStringLiteral("off");
    case CleanupPolicy::Suggest: return QStringLiteral("suggest");
    case CleanupPolicy::Auto: return QStringLiteral("auto");
  }
  return {};
}

namespace {

// A policy left out of `all` could still be written by rawValue but not read back. The comparison
// is case-sensitive: "ask" gives Ask, "Ask" gives none.
template <typename Policy, std::size_t N>
std::optional<Policy> policyFromRawValue(const std::array<Policy, N>& all, const QString& text) {
  for (Policy policy : all) {
    if (rawValue(policy) == text) return policy;
  }
  return std::nullopt;
}

template <typename Policy, std::size_t N>
std::optional<Policy> readPolicy(const JsonReader& object, const char* key,
                                 const std::array<Policy, N>& all, const char* choices) {
  // An absent key ends here as unset and is no error; only a text that is present and unknown
  // throws.
  const std::optional<QString> text = object.optionalString(key);
  if (!text) return std::nullopt;
  std::optional<Policy> policy = policyFromRawValue(all, *text);
  if (!policy) {
    const QString path = object.pathOf(key);
    // `choices` is joined straight onto the path, which is why the callers' texts begin with a
    // space.
    throw DecodingError(path, path + QLatin1String(choices));
  }
  return policy;
}

// Tests whether `upper` is set, not the value inside it, so an upper false replaces a lower true.
template <typename T>
void setIfPresent(std::optional<T>& field, const std::optional<T>& upper) {
  if (upper) field = upper;
}

// Compares the optionals themselves, so going from true to unset counts as a change and clears the
// field. With `before` and `after` both true, a field that holds false keeps false.
template <typename T>
void takeChange(std::optional<T>& field, const std::optional<T>& before,
                const std::optional<T>& after) {
  if (before != after) field = after;
}

// An unset switch leaves no key at all, which fromJson reads back as unset rather than as false.
void writeIfSet(nlohmann::json& object, const char* key, const std::optional<bool>& value) {
  if (value) object[key] = *value;
}

}  // namespace

std::optional<PublishPolicy> publishPolicyFromRawValue(const QString& text) {
  return policyFromRawValue(allPublishPolicies, text);
}

std::optional<CleanupPolicy> cleanupPolicyFromRawValue(const QString& text) {
  return policyFromRawValue(allCleanupPolicies, text);
}

SafetySettings SafetySettings::safe() {
  // Designated initializers must follow the order in which the header declares the fields.
  return SafetySettings{
      .pushExisting = true,
      .pullFF = true,
      .publish = PublishPolicy::Ask,
      .pushTags = false,
      .pullRebase = false,
      .rewriteHistory = false,
      .cleanup = CleanupPolicy::Suggest,
      .discardWorktree = false,
      .deleteRemote = false,
  };
}

// The argument is the upper layer. safe().overlay(record) keeps a built-in value wherever the
// record is unset; the other way round, the built-in values would replace everything, because
// safe() sets every switch.
SafetySettings SafetySettings::overlay(const SafetySettings& other) const {
  SafetySettings result = *this;
  setIfPresent(result.pushExisting, other.pushExisting);
  setIfPresent(result.pullFF, other.pullFF);
  setIfPresent(result.publish, other.publish);
  setIfPresent(result.pushTags, other.pushTags);
  setIfPresent(result.pullRebase, other.pullRebase);
  setIfPresent(result.rewriteHistory, other.rewriteHistory);
  setIfPresent(result.cleanup, other.cleanup);
  setIfPresent(result.discardWorktree, other.discardWorktree);
  setIfPresent(result.deleteRemote, other.deleteRemote);
  return result;
}

SafetySettings SafetySettings::changed(const SafetySettings& before,
                                       const SafetySettings& after) const {
  SafetySettings result = *this;
  takeChange(result.pushExisting, before.pushExisting, after.pushExisting);
  takeChange(result.pullFF, before.pullFF, after.pullFF);
  takeChange(result.publish, before.publish, after.publish);
  takeChange(result.pushTags, before.pushTags, after.pushTags);
  takeChange(result.pullRebase, before.pullRebase, after.pullRebase);
  takeChange(result.rewriteHistory, before.rewriteHistory, after.rewriteHistory);
  takeChange(result.cleanup, before.cleanup, after.cleanup);
  takeChange(result.discardWorktree, before.discardWorktree, after.discardWorktree);
  takeChange(result.deleteRemote, before.deleteRemote, after.deleteRemote);
  return result;
}

SafetySettings SafetySettings::fromJson(const JsonReader& object) {
  // Comes before any key is read and lists the same nine names as the reads below, so a new key
  // belongs in both places.
  object.refuseCaseVariants({"push_existing", "pull_ff", "publish", "push_tags", "pull_rebase",
                             "rewrite_history", "cleanup", "discard_worktree", "delete_remote"});
  SafetySettings settings;
  settings.pushExisting = object.optionalBool("push_existing");
  settings.pullFF = object.optionalBool("pull_ff");
  settings.publish =
      readPolicy(object, "publish", allPublishPolicies, " must be off, ask or always");
  settings.pushTags = object.optionalBool("push_tags");
  settings.pullRebase = object.optionalBool("pull_rebase");
  settings.rewriteHistory = object.optionalBool("rewrite_history");
  settings.cleanup =
      readPolicy(object, "cleanup", allCleanupPolicies, " must be off, suggest or auto");
  settings.discardWorktree = object.optionalBool("discard_worktree");
  settings.deleteRemote = object.optionalBool("delete_remote");
  return settings;
}

nlohmann::json SafetySettings::toJson() const {
  // A default-constructed json value is null, so starting from an object makes a record with
  // nothing set come out as {}.
  nlohmann::json object = nlohmann::json::object();
  if (publish) object["publish"] = rawValue(*publish).toStdString();
  if (cleanup) object["cleanup"] = rawValue(*cleanup).toStdString();
  writeIfSet(object, "push_existing", pushExisting);
  writeIfSet(object, "pull_ff", pullFF);
  writeIfSet(object, "push_tags", pushTags);
  writeIfSet(object, "pull_rebase", pullRebase);
  writeIfSet(object, "rewrite_history", rewriteHistory);
  writeIfSet(object, "discard_worktree", discardWorktree);
  writeIfSet(object, "delete_remote", deleteRemote);
  return object;
}

}  // namespace orvane
