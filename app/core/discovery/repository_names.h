#pragma once

// The engine's name for the repository a path belongs to: the `repo_path` it
// reports for it, the text config.json writes the repository's entries
// under. The engine reports a repository under its first worktree that git
// lists and is not bare, which for a ".git" folder is the folder around it,
// but for a separate or bare git folder, a submodule or a ".git" link is
// another folder than the one a user or the folder panel names (the git
// folder itself, the submodule's top, the first linked worktree). So a name
// comes, in this order, from what the engine reported already, from git's
// files where they settle it, and else from a question to the engine
// (discovery/repository_name_search.h).

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvane {

class RepositoryNames {
 public:
  /// The `repo_path` the engine reports for the repository it finds in
  /// `folder` (a folder with a ".git" entry), or none when it reports none there.
  using Question = std::function<std::optional<QString>(const QString& folder)>;

  /// `reported`: `repo_path`s the engine reported (a scan's rows, a folder
  /// search's repositories); without `ask`, the engine is never asked.
  explicit RepositoryNames(QStringList reported = {}, Question ask = {});

  /// The `repo_path` of the repository holding `path`; none for a path in no
  /// repository, or when neither the reports, nor git's files, nor the
  /// engine name it. Each repository is named once.
  std::optional<QString> of(const QString& path);

 private:
  std::optional<QString> reportedName(const QString& identity);

  QStringList reported_;
  QHash<QString, QString> reportedIdentities_;  // reported repo_path -> identity, as read
  Question ask_;
  QHash<QString, std::optional<QString>> names_;  // by identity
};

}  // namespace orvane
