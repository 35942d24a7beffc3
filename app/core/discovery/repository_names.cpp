/*
 * Resolves a path to the engine's name for its repository and remembers the answer by repository
 * identity, so that two paths into one repository share one lookup. of() tries its sources in turn
 * and stops at the first that answers; reportedName() is the first of them.
 */
#include "app/core/discovery/repository_names.h"

#include "app/core/configuration/repository_identity.h"

namespace orvane {

RepositoryNames::RepositoryNames(QStringList reported, Question ask)
    : reported_(std::move(reported)), ask_(std::move(ask)) {}

std::optional<QString> RepositoryNames::of(const QString& path) {
  const std::optional<QString> identity = repositoryIdentity(path);
  if (!identity) return std::nullopt;
  if (const auto known = names_.constFind(*identity); known != names_.cend()) return *known;
  std::optional<QString> name = reportedName(*identity);
  if (!name) name = repositoryPathOf(path);
  if (!name && ask_) {
    if (const std::optional<QString> folder = repositoryWorktreeOf(path)) name = ask_(*folder);
  }
  // A missing name is stored too, so a repository that nothing could name is not asked about
  // again.
  names_.insert(*identity, name);
  return name;
}

std::optional<QString> RepositoryNames::reportedName(const QString& identity) {
  for (const QString& repoPath : std::as_const(reported_)) {
    auto read = reportedIdentities_.constFind(repoPath);
    if (read == reportedIdentities_.cend()) {
      read = reportedIdentities_.insert(repoPath, repositoryIdentity(repoPath).value_or(QString()));
    }
    if (*read == identity) return repoPath;
  }
  return std::nullopt;
}

}  // namespace orvane
