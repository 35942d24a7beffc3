#pragma once

#include <QString>

namespace orvane {

class JsonReader;

/// One repository a folder search found.
struct DiscoveredRepository {
  QString path;      // the folder holding the repository's .git entry
  QString repoPath;  // the repository's main worktree; the record's identity
  QString name;

  const QString& id() const { return repoPath; }
  bool operator==(const DiscoveredRepository&) const = default;

  /// Requires all three keys; throws DecodingError.
  static DiscoveredRepository fromJson(const JsonReader& object);
};

}  // namespace orvane
