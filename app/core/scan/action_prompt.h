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

  /// The id of the prompt for `verb` on the row with branch key `key`: the
  /// verb followed directly by the key.
  static QString id(const QString& verb, const QString& key) { return verb + key; }
  QString id() const { return id(verb, repository.id()); }
  bool operator==(const ActionPrompt&) const = default;

  /// Exactly the cases in which the engine demands the typed repository name.
  bool requiresTypedName() const;
  /// The confirmation's title.
  QString title() const;
};

}  // namespace orvane
