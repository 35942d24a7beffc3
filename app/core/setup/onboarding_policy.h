#pragma once

// The controls of the setup's safety step and one repository's setup policy.

#include <QStringList>

#include <optional>

#include "app/core/configuration/safety_settings.h"

namespace orvane {

/// The four switches the safety step offers; an unset one keeps the default.
struct OnboardingSafetyControls {
  std::optional<PublishPolicy> publish{};
  std::optional<bool> pushTags{};
  std::optional<bool> pullRebase{};
  std::optional<CleanupPolicy> cleanup{};

  bool operator==(const OnboardingSafetyControls&) const = default;
};

struct OnboardingPolicy {
  /// "main", "master", "production", "prod", "release/*".
  static const QStringList& defaultGuardedBranches();

  /// The repository's own overrides; unset switches inherit.
  SafetySettings safety;
  bool production = false;
  /// Branch name patterns, in order.
  QStringList guardedBranches = defaultGuardedBranches();

  /// The policy of a repository that has none: no overrides, not production,
  /// the default guarded branches. A default-built policy equals it.
  static OnboardingPolicy defaultPolicy() { return {}; }

  bool operator==(const OnboardingPolicy&) const = default;
};

}  // namespace orvane
