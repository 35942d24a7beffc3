/*
 * Works out what the menu shows from branch rows and cleanup candidates, keeping no state between
 * calls. Candidates are matched to rows by id and grouped under the row's repository path, and the
 * set of repositories with suggestions comes from that same grouping, so the two agree.
 */
#include "app/core/presentation/menu_presentation.h"

#include <QStringList>

#include <algorithm>

namespace orvane {

QList<Repository> MenuPresentation::repositories(const QList<Repository>& rows) {
  QList<Repository> arranged = rows;
  // With nothing behind, rows whose ahead counts are 0, 2, 0, 1 come out as 2, 1, 0, 0.
  std::stable_partition(arranged.begin(), arranged.end(), [](const Repository& row) {
    return row.ahead > 0 || row.behind > 0;
  });
  return arranged;
}

QString MenuPresentation::waitingSummary(qint64 count) {
  if (count == 0) return QStringLiteral("Nothing waiting");
  return QStringLiteral("%1 %2 waiting")
      .arg(count)
      .arg(count == 1 ? QStringLiteral("commit") : QStringLiteral("commits"));
}

double MenuPresentation::listHeight(double content, double available) {
  // Content 300 with 200 available gives 200; with -5 available the room is first raised to 1, so
  // the result is 1.
  return std::min(content, std::max(available, 1.0));
}

QHash<QString, QList<CleanupCandidate>> MenuPresentation::cleanupCandidatesByRepository(
    const QList<CleanupCandidate>& candidates, const QList<Repository>& rows) {
  // A candidate names its branch's row by the row's id.
  QHash<QString, QString> repositoryOfRow;
  // If two rows share an id, the later one's path replaces the earlier one's.
  for (const Repository& row : rows) repositoryOfRow.insert(row.id(), row.repoPath);
  QHash<QString, QList<CleanupCandidate>> byRepository;
  for (const CleanupCandidate& candidate : candidates) {
    const auto repository = repositoryOfRow.constFind(candidate.id());
    // A candidate without a listed row is dropped. A repository gets its entry with its first
    // candidate, so no list is empty and cleanupRepositories() can take the keys as they are.
    if (repository != repositoryOfRow.cend()) byRepository[*repository].append(candidate);
  }
  return byRepository;
}

QSet<QString> MenuPresentation::cleanupRepositories(const QList<CleanupCandidate>& candidates,
                                                   const QList<Repository>& rows) {
  const auto byRepository = cleanupCandidatesByRepository(candidates, rows);
  return QSet<QString>(byRepository.keyBegin(), byRepository.keyEnd());
}

std::optional<QString> waitingCounts(const Repository& repository) {
  QStringList pieces;
  if (repository.ahead >= 1) pieces.append(QStringLiteral("%1 \u2191").arg(repository.ahead));
  if (repository.behind >= 1) pieces.append(QStringLiteral("%1 \u2193").arg(repository.behind));
  if (pieces.isEmpty()) return std::nullopt;
  return pieces.join(u' ');
}

}  // namespace orvane
