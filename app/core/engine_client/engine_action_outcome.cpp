/*
 * Carries an action's pruned worktrees from the reply into the configuration. fromJson() reads the
 * list, and applying() drops matching watched folders from a copy.
 */
#include "app/core/engine_client/engine_action_outcome.h"

#include <QSet>

#include "app/core/configuration/file_system_path.h"
#include "app/core/foundation/json_reader.h"

namespace orvane {

Configuration EngineActionOutcome::applying(const Configuration& configuration) const {
  // An absent list and an empty one both leave the configuration as it is.
  if (!prunedWorktrees || prunedWorktrees->isEmpty()) return configuration;
  QSet<QString> pruned;
  for (const QString& path : *prunedWorktrees) pruned.insert(FileSystemPath::canonical(path));
  Configuration updated = configuration;
  updated.watchedFolders.removeIf(
      [&](const QString& folder) { return pruned.contains(FileSystemPath::canonical(folder)); });
  return updated;
}

EngineActionOutcome EngineActionOutcome::fromJson(const JsonReader& object) {
  return EngineActionOutcome{object.optionalStringList("pruned_worktrees")};
}

}  // namespace orvane
