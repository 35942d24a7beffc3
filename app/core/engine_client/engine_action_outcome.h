#pragma once

#include <QStringList>

#include <optional>

#include "app/core/configuration/configuration.h"

namespace orvane {

class JsonReader;

/// The part of an action's reply the application uses.
struct EngineActionOutcome {
  /// Worktrees whose records the action pruned; absent when the engine
  /// reported none.
  std::optional<QStringList> prunedWorktrees;

  bool operator==(const EngineActionOutcome&) const = default;

  /// The configuration after the action: watched folders naming a pruned
  /// worktree (compared canonically) are dropped, the rest keep their order.
  Configuration applying(const Configuration& configuration) const;

  /// Reads "pruned_worktrees" only; throws DecodingError.
  static EngineActionOutcome fromJson(const JsonReader& object);
};

}  // namespace orvane
