#pragma once

// Small setup values the setup tests build their drafts from.

#include <QString>

#include <optional>

#include "app/core/setup/onboarding_inspection.h"
#include "app/core/setup/onboarding_repository.h"

namespace orvane::testing {

/// A found repository `id` with its worktree under /src.
inline OnboardingRepository repo(const QString& id) { return {id, "/src/" + id, id}; }

/// A finding of `kind` on the repository `id`.
inline OnboardingFinding finding(const QString& id, OnboardingFindingKind kind, bool dirty = false) {
  return {id, kind, "target-" + id, "message", std::nullopt, dirty};
}

}  // namespace orvane::testing
