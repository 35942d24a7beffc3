/*
 * Arranges scanned rows by the stored repository order and updates that order from a scan. Both
 * functions put the stored paths in front of the scanned ones and drop repeats, so the stored
 * order wins and new repositories follow.
 */
#include "app/core/scan/repository_ordering.h"

#include <QHash>
#include <QSet>

namespace orvane {
namespace {

// The first occurrence of each text, in order; texts compare exactly.
QStringList uniqueRepositoryPaths(const QStringList& paths) {
  QStringList unique;
  QSet<QString> seen;
  for (const QString& path : paths) {
    if (!seen.contains(path)) {
      seen.insert(path);
      unique.append(path);
    }
  }
  return unique;
}

QStringList repoPaths(const QList<Repository>& repositories) {
  QStringList paths;
  paths.reserve(repositories.size());
  for (const Repository& repository : repositories) paths.append(repository.repoPath);
  return paths;
}

}  // namespace

QList<Repository> orderedRepositories(const Configuration& configuration,
                                      const QList<Repository>& repositories) {
  // The hash has no order of its own: rows keep their scan order within a group, and the path list
  // below orders the groups.
  QHash<QString, QList<Repository>> groups;
  for (const Repository& repository : repositories) groups[repository.repoPath].append(repository);

  QList<Repository> ordered;
  ordered.reserve(repositories.size());
  for (const QString& path :
       uniqueRepositoryPaths(configuration.repositoryOrder + repoPaths(repositories))) {
    // A stored path without scanned rows yields an empty group and adds nothing.
    ordered.append(groups.value(path));
  }
  return ordered;
}

void reconcileRepositories(Configuration& configuration, const QList<Repository>& repositories,
                           bool complete) {
  QStringList found = repoPaths(repositories);
  QStringList kept;
  if (complete) {
    QSet<QString> present(found.cbegin(), found.cend());
    for (const QString& path : configuration.repositoryOrder) {
      if (present.contains(path)) kept.append(path);
    }
  } else {
    kept = configuration.repositoryOrder;
  }
  // Stored [b, a, c] and found [a, d, a] give [a, d] when complete, else [b, a, c, d].
  configuration.repositoryOrder = uniqueRepositoryPaths(kept + found);
}

}  // namespace orvane
