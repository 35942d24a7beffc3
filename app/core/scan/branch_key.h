#pragma once

#include <QString>

namespace orvane {

/// The identity of one branch row throughout the application: the row's path
/// (its worktree, not the repository path), one NUL character, the branch.
inline QString branchKey(const QString& path, const QString& branch) {
  return path + QChar(u'\0') + branch;
}

}  // namespace orvane
