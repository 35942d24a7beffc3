#pragma once

// One local branch as the scan reports it: the branch checked out in one
// worktree, or a local branch checked out nowhere.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/core/scan/branch_key.h"
#include "app/core/scan/commit.h"
#include "app/core/configuration/safety_settings.h"

namespace orvane {

class JsonReader;
struct Configuration;

struct Repository {
  QString path;      // the worktree folder, or where a branch checked out nowhere was found
  QString repoPath;  // the repository's main worktree, shared by all its rows
  QString name;
  QString branch;
  QString upstream;  // full ref name, empty when none
  QString head;      // empty in a repository without commits
  qint64 ahead = 0;
  qint64 behind = 0;
  bool diverged = false;
  bool dirty = false;
  bool detached = false;
  bool noUpstream = false;
  std::optional<bool> notCheckedOut;  // absent reads as checked out
  bool production = false;
  std::optional<SafetySettings> safety;  // the engine's effective settings
  QList<Commit> commits;
  std::optional<QStringList> missingWorktrees;
  std::optional<QString> pruneToken;  // passed back to the engine unchanged
  std::optional<QString> error;

  /// The branch key.
  QString id() const { return branchKey(path, branch); }
  bool operator==(const Repository&) const = default;

  bool isCheckedOutNowhere() const { return notCheckedOut.value_or(false); }
  bool canPush() const;
  bool canPull() const;
  /// Missing worktree records are left, and the scan gave the token that prunes them.
  bool canPruneWorktrees() const;
  /// The one-line state text of the branch row.
  QString state() const;

  /// The engine's effective settings when the scan gave them, else those the
  /// configuration gives the repository.
  SafetySettings settings(const Configuration& configuration) const;
  /// "publish", "push" or "pull": the row's one-click action under `settings`.
  std::optional<QString> primaryAction(const SafetySettings& settings) const;

  /// Throws DecodingError on a missing required key or a wrong type.
  static Repository fromJson(const JsonReader& object);
};

}  // namespace orvane
