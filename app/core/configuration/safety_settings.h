#pragma once

// The nine per-repository safety switches, the same keys and values as the
// engine reads them. Unset means: inherit from the layer below (built-in
// values, then the configuration's defaults, then the repository's record).

#include <QString>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

namespace orvane {

class JsonReader;

/// Whether and how a branch without an upstream may be published.
enum class PublishPolicy { Off, Ask, Always };
/// What happens to merged and pushed branches.
enum class CleanupPolicy { Off, Suggest, Auto };

inline constexpr std::array<PublishPolicy, 3> allPublishPolicies{
    PublishPolicy::Off, PublishPolicy::Ask, PublishPolicy::Always};
inline constexpr std::array<CleanupPolicy, 3> allCleanupPolicies{
    CleanupPolicy::Off, CleanupPolicy::Suggest, CleanupPolicy::Auto};

/// "off", "ask", "always"; "off", "suggest", "auto".
QString rawValue(PublishPolicy policy);
QString rawValue(CleanupPolicy policy);
/// The policy of that exact text, or none for any other text.
std::optional<PublishPolicy> publishPolicyFromRawValue(const QString& text);
std::optional<CleanupPolicy> cleanupPolicyFromRawValue(const QString& text);

struct SafetySettings {
  std::optional<bool> pushExisting;
  std::optional<bool> pullFF;
  std::optional<PublishPolicy> publish;
  std::optional<bool> pushTags;
  std::optional<bool> pullRebase;
  std::optional<bool> rewriteHistory;
  std::optional<CleanupPolicy> cleanup;
  std::optional<bool> discardWorktree;
  std::optional<bool> deleteRemote;

  /// The built-in effective settings, every switch set.
  static SafetySettings safe();

  /// A copy of this record with every switch that `other` sets taken from it.
  SafetySettings overlay(const SafetySettings& other) const;
  /// A copy of this record with the change from `before` to `after` made to
  /// it: each switch that differs between the two (set, changed or unset)
  /// as in `after`, every other switch as it is here.
  SafetySettings changed(const SafetySettings& before, const SafetySettings& after) const;

  /// Unset equals only unset.
  bool operator==(const SafetySettings&) const = default;

  /// Every key optional, null is unset, unknown keys ignored; a policy text
  /// outside its three values throws DecodingError.
  static SafetySettings fromJson(const JsonReader& object);
  /// An object holding only the set switches (false is written as false).
  nlohmann::json toJson() const;
};

}  // namespace orvane
