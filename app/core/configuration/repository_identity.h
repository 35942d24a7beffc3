#pragma once

// Which repository a path of config.json names. The engine treats every path
// an entry names as the whole repository that holds it, identified by its git
// common folder; the application compares entries the same way, reading
// git's own files instead of running git.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

/// The canonical git common folder of the repository git finds from `path`,
/// looking up from it as git does: a ".git" folder or "gitdir:" file, or a
/// git folder itself. None when the path does not exist, is no folder, or
/// lies in no repository.
std::optional<QString> repositoryIdentity(const QString& path);

/// What an entry stands for when entries are compared: the identity of the
/// repository holding it, or, for a path in no repository (a folder gone, a
/// folder outside every repository), its canonical form, which names only
/// that folder, however it is spelled.
QString entryKey(const QString& path);

/// Whether two paths name one repository (or, outside every repository, one folder).
bool sameRepository(const QString& a, const QString& b);

/// The repository path (its main worktree) of the repository holding `path`,
/// as far as git's files settle it: the folder around an ordinary ".git"
/// folder. None for a path in no repository, and for a repository whose git
/// folder is not named ".git" (a separate or bare git folder, a submodule's,
/// a ".git" link to another name), whose repository path only git can tell.
std::optional<QString> repositoryPathOf(const QString& path);

/// Every folder with a ".git" entry of the repository holding `path`, where
/// a folder search finds that repository: the folder git found it from, the
/// main worktree around a git folder named ".git", and each linked worktree
/// whose folder is there, in that order and each once. Empty for a path in
/// no repository.
QStringList repositoryWorktreesOf(const QString& path);

/// The first of `repositoryWorktreesOf(path)`: the folder git found the
/// repository from, or, for a path inside a git folder itself, another of
/// its worktrees. None when the repository has no such folder.
std::optional<QString> repositoryWorktreeOf(const QString& path);

/// A linked worktree as git records it in the repository's common folder.
struct LinkedWorktree {
  QString folder;  // canonical as far as it exists; a folder gone keeps its record
  QString branch;  // the name below refs/heads/ it has checked out; empty when detached

  bool operator==(const LinkedWorktree&) const = default;
};

/// The linked worktrees registered in the repository holding `path`, those
/// whose folders are gone included, in name order of their records; none
/// when the path lies in no repository.
QList<LinkedWorktree> linkedWorktreesOf(const QString& path);

}  // namespace orvane
