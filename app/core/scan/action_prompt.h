#pragma once

#include <QString>

#include <optional>

#include "app/core/scan/cleanup_candidate.h"
#include "app/core/scan/repository.h"

namespace orvane {

/// One pending confirmation: a verb on one branch row and, for "cleanup", the candidate.
struct ActionPrompt {
  QString verb;  // the engine verb to run
  Repository repository;
  std::optional<CleanupCandidate> candidate;

  /// The verb followed directly by the row's branch key.
  QString id() const { return verb + repository.id(); }
  bool operator==(const ActionPrompt&) const = default;

  /// Exactly the cases in which the engine demands the typed repository name.
  bool requiresTypedName() const;
  /// The confirmation's title.
  QString title() const;
};

}  // namespace orvane
