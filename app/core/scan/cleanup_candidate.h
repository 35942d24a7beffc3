#pragma once

#include <QString>
#include <QStringList>

#include "app/core/scan/branch_key.h"

namespace orvane {

class JsonReader;

/// One merged and pushed branch that may be removed, from the engine's cleanup list.
struct CleanupCandidate {
  QString path;  // the branch row's path: its worktree, or the repository's for a branch checked out nowhere
  QString branch;
  QString name;       // repository name
  QStringList files;  // worktree-relative paths the removal would discard
  QString token;      // discard token, passed back unchanged; empty for a branch checked out nowhere
  bool dirty = false;

  /// The branch key, which matches the candidate to its scanned row.
  QString id() const { return branchKey(path, branch); }
  bool operator==(const CleanupCandidate&) const = default;

  /// Requires all six keys; throws DecodingError.
  static CleanupCandidate fromJson(const JsonReader& object);
};

}  // namespace orvane
