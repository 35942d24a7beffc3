#pragma once

// Which repository a path of config.json names. The engine treats every path
// an entry names as the whole repository that holds it, identified by its git
// common folder; the application compares entries the same way, reading
// git's own files instead of running git.

#include <QString>

#include <optional>

namespace orvane {

/// The canonical git common folder of the repository git finds from `path`,
/// looking up from it as git does: a ".git" folder or "gitdir:" file, or a
/// git folder itself. None when the path does not exist, is no folder, or
/// lies in no repository.
std::optional<QString> repositoryIdentity(const QString& path);

/// The repository path (its main worktree) of the repository holding `path`,
/// the text the engine reports as `repo_path` for it; none for a path in no
/// repository, and for a bare or separate git folder, whose main worktree
/// only git can tell.
std::optional<QString> repositoryPathOf(const QString& path);

}  // namespace orvane
