#pragma once

// Pure rules by which the menu arranges and summarises branch rows.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

#include "app/core/scan/cleanup_candidate.h"
#include "app/core/scan/repository.h"

namespace orvane {

struct MenuPresentation {
  MenuPresentation() = delete;

  /// Rows with commits to push or pull first, then the others; both groups
  /// keep their given order.
  static QList<Repository> repositories(const QList<Repository>& rows);
  /// "Nothing waiting", "1 commit waiting", "12 commits waiting".
  static QString waitingSummary(qint64 count);
  /// As tall as the content, no taller than the room available, and never
  /// less than one point.
  static double listHeight(double content, double available);
  /// The candidates of each repository (by `repoPath`): those that name one
  /// of its listed branches, in their given order.
  static QHash<QString, QList<CleanupCandidate>> cleanupCandidatesByRepository(
      const QList<CleanupCandidate>& candidates, const QList<Repository>& rows);
  /// The repositories (by `repoPath`) whose rows offer "Cleanup
  /// suggestions…": those with a listed branch that a candidate names.
  static QSet<QString> cleanupRepositories(const QList<CleanupCandidate>& candidates,
                                           const QList<Repository>& rows);
};

/// The row's counts, "2 ↑ 3 ↓", "2 ↑" or "3 ↓"; none when nothing waits.
std::optional<QString> waitingCounts(const Repository& repository);

}  // namespace orvane
