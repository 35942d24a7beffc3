/*
 * Collects what one folder search finds and turns the user's choices into a configuration.
 * receive() fills the list while results arrive; applying() then works on a copy in three steps:
 * it picks the folders to watch, appends those not watched yet, and settles exclusions and order
 * for each listed repository. Neither the selection nor the configuration passed in changes.
 */
#include "app/core/discovery/repository_selection.h"

#include <algorithm>

#include "app/core/configuration/file_system_path.h"
#include "app/core/configuration/repository_entries.h"

namespace orvane {
namespace {

// Two issues for one folder in different spellings become one entry, which issueSummary() counts
// and applying() tests searched folders against.
QSet<QString> canonicalIssuePaths(const QList<ScanIssue>& issues) {
  QSet<QString> paths;
  for (const ScanIssue& issue : issues) paths.insert(FileSystemPath::canonical(issue.path));
  return paths;
}

}  // namespace

QString RepositorySelection::issueSummary() const {
  const qsizetype count = canonicalIssuePaths(issues).size();
  if (count == 1) return QStringLiteral("1 folder couldn't be read");
  return QString::number(count) + QStringLiteral(" folders couldn't be read");
}

void RepositorySelection::receive(const DiscoveredRepository& repository) {
  const bool listed = std::any_of(
      repositories.begin(), repositories.end(),
      [&](const DiscoveredRepository& known) { return known.repoPath == repository.repoPath; });
  if (listed) return;
  repositories.append(repository);
  selected.insert(repository.repoPath);
}

Configuration RepositorySelection::applying(const Configuration& configuration) const {
  QList<DiscoveredRepository> chosen;
  for (const DiscoveredRepository& repository : repositories) {
    if (selected.contains(repository.repoPath)) chosen.append(repository);
  }

  // A searched folder that could not be read is not watched; the chosen
  // repositories outside the remaining folders are watched one by one.
  QStringList roots;
  if (watchFolders) {
    const QSet<QString> issuePaths = canonicalIssuePaths(issues);
    for (const QString& folder : folders) {
      if (!issuePaths.contains(FileSystemPath::canonical(folder))) roots.append(folder);
    }
  } else {
    for (const DiscoveredRepository& repository : chosen) roots.append(repository.path);
  }
  // With /a and /b searched, /b unreadable and /a/x and /b/y chosen, the roots start as /a alone;
  // /a/x lies inside it, so only /b/y is added here.
  for (const DiscoveredRepository& repository : chosen) {
    const bool covered = std::any_of(roots.begin(), roots.end(), [&](const QString& root) {
      return FileSystemPath::contains(repository.path, root);
    });
    if (!covered) roots.append(repository.path);
  }

  Configuration updated = configuration;
  QSet<QString> watched;
  for (const QString& folder : updated.watchedFolders) watched.insert(FileSystemPath::canonical(folder));
  for (const QString& root : roots) {
    const QString canonical = FileSystemPath::canonical(root);
    if (watched.contains(canonical)) continue;
    // Recording each root as it is added keeps two roots with the same canonical form from both
    // being appended.
    watched.insert(canonical);
    updated.watchedFolders.append(root);
  }

  // Exclusions go by repository, as the engine applies them: adding one
  // lifts every exclusion naming it, and one left out that is excluded
  // already, in any spelling, keeps its entry.
  for (const DiscoveredRepository& repository : repositories) {
    if (!selected.contains(repository.repoPath)) {
      if (!namesRepository(updated.excludedRepos, repository.repoPath)) {
        updated.excludedRepos.append(repository.repoPath);
      }
      // A repository left out gets no place in the order, but one it already has stays.
      continue;
    }
    removeRepository(updated.excludedRepos, repository.repoPath);
    if (!updated.repositoryOrder.contains(repository.repoPath)) {
      updated.repositoryOrder.append(repository.repoPath);
    }
  }
  return updated;
}

}  // namespace orvane
