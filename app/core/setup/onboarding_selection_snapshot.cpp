/*
 * Works out everything the find and choose steps display from one draft, away from the caller's
 * thread. make copies the draft and filter into a pool task, where the private constructor counts
 * rows per root, splits them into watched and editable ones, applies the filter and sets the move
 * and search flags. The helpers turn each row's check into its summary text. The query methods at
 * the end read only the finished lists.
 */
#include "app/core/setup/onboarding_selection_snapshot.h"

#include <QHash>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace orvane {
namespace {

const QString kSeparator = QStringLiteral(" \u00B7 ");
const QString kBranchIncomplete = QStringLiteral("Branch count incomplete");
const QString kWaitingIncomplete = QStringLiteral("Waiting count incomplete");

QString completeSummary(const std::optional<OnboardingInspection>& inspection) {
  if (!inspection) return kBranchIncomplete + kSeparator + kWaitingIncomplete;
  QString branches = kBranchIncomplete;
  // Each half falls back on its own: 3 branches with an unknown waiting count read "3 branches ·
  // Waiting count incomplete", and 1 branch with a count of 0 reads "1 branch · Nothing waiting".
  if (const std::optional<qint64> count = inspection->branchCount()) {
    branches = QString::number(*count) +
               (*count == 1 ? QStringLiteral(" branch") : QStringLiteral(" branches"));
  }
  QString waiting = kWaitingIncomplete;
  if (const std::optional<qint64> count = inspection->waitingCount()) {
    waiting = *count == 0 ? QStringLiteral("Nothing waiting")
                          : QString::number(*count) + QStringLiteral(" waiting");
  }
  return branches + kSeparator + waiting;
}

QString checkSummary(const OnboardingRow& row) {
  switch (row.check) {
    case OnboardingCheckStatus::Pending:
    case OnboardingCheckStatus::Checking:
      return QStringLiteral("Checking\u2026");
    case OnboardingCheckStatus::Incomplete:
      return kBranchIncomplete + kSeparator + kWaitingIncomplete;
    case OnboardingCheckStatus::Complete:
      // A complete check may still lack its inspection or one of the counts; completeSummary words
      // those gaps.
      return completeSummary(row.inspection);
    case OnboardingCheckStatus::Failed:
      return QStringLiteral("Couldn\u2019t check") + kSeparator +
             QStringLiteral("Counts unavailable");
  }
  // Reached only by a value that no case names. Leaving out a default lets compilers warn when an
  // enumerator is added.
  return {};
}

// Expects text already trimmed. "API" finds a repository with "api" in its name or anywhere in its
// path.
bool matches(const OnboardingRepository& repository, const QString& text) {
  return text.isEmpty() || repository.name.contains(text, Qt::CaseInsensitive) ||
         repository.path.contains(text, Qt::CaseInsensitive);
}

}  // namespace

OnboardingSelectionSnapshot::Row::Row(const OnboardingRow& row, bool selected, bool canMoveUp,
                                      bool canMoveDown)
    : id(row.repository.id),
      name(row.repository.name),
      path(row.repository.path),
      selected(selected),
      summary(checkSummary(row)),
      error(row.error),
      canMoveUp(canMoveUp),
      canMoveDown(canMoveDown) {}

QFuture<OnboardingSelectionSnapshot> OnboardingSelectionSnapshot::make(
    const OnboardingDraft& draft, const QString& filter) {
  // QPromise can be moved but not copied; the shared pointer lets a copyable lambda carry it and
  // keeps it alive until the task ends.
  auto promise = std::make_shared<QPromise<OnboardingSelectionSnapshot>>();
  QFuture<OnboardingSelectionSnapshot> future = promise->future();
  promise->start();
  // A thread of its own, so that building never waits behind engine runs.
  QThreadPool* pool = QThreadPool::globalInstance();
  // The two calls belong together: this one reserves a thread even when the pool is at its
  // maximum, and the next one uses up that reservation.
  pool->reserveThread();
  pool->startOnReservedThread([promise, draft, filter] {
    promise->addResult(OnboardingSelectionSnapshot(draft, filter));
    promise->finish();
  });
  return future;
}

OnboardingSelectionSnapshot::OnboardingSelectionSnapshot(const OnboardingDraft& draft,
                                                         const QString& filter)
    : session(draft.session()),
      revision(draft.revision()),
      filter(filter),
      isEditable(draft.phase() == OnboardingPhase::Editing),
      selectedCount(draft.selectedIDs().size()),
      totalCount(draft.repositories().size()) {
  // Outer spaces are ignored for matching only, so a filter of blanks shows every row.
  const QString text = filter.trimmed();
  qint64 editable = 0;
  // Needs a pass of its own: the total must be known before the first row's canMoveDown is worked
  // out.
  for (const OnboardingRow& row : draft.repositories()) editable += !row.alreadyWatching;

  QHash<QUuid, qint64> found;
  qint64 editableSeen = 0;
  for (const OnboardingRow& row : draft.repositories()) {
    // A row with sources A and B adds one to both, so the roots' counts can sum to more than
    // totalCount.
    for (const QUuid& source : row.sources) ++found[source];
    const bool selected = draft.selectedIDs().contains(row.id());
    if (row.alreadyWatching) {
      if (matches(row.repository, text)) alreadyWatching.append(Row(row, selected, false, false));
      // Watched rows skip the increment below, whether shown or not, because moves pass over them.
      continue;
    }
    // Hidden rows count too: a move steps over them.
    if (matches(row.repository, text)) {
      // editableSeen is this row's own index among the editable rows. With three of them it runs
      // 0, 1, 2: the first can only go down, the last only up, and a lone row neither way. This
      // has to agree with the limits in the intent's move.
      rows.append(Row(row, selected, editableSeen > 0, editableSeen < editable - 1));
    }
    ++editableSeen;
  }

  for (const OnboardingRoot& root : draft.roots()) {
    // Taken from the live jobs, not from the status; while a job is live, neither continuing nor
    // watching the parent is offered.
    const bool live = draft.liveJobs().contains(OnboardingScope::root(root.id));
    roots.append(Root{
        .id = root.id,
        .path = root.path,
        .foundCount = found.value(root.id),
        .status = root.status,
        .progressPath = root.progress,
        .issues = root.issues,
        .isSearching = live,
        .canContinue = !live && isEditable && root.status == OnboardingSearchStatus::Partial,
        .canWatchParent = !live && root.status == OnboardingSearchStatus::Complete,
        .watchForNewRepositories = root.watchForNewRepositories,
    });
  }
}

QStringList OnboardingSelectionSnapshot::visibleIDs() const {
  QStringList ids;
  for (const Row& row : rows) ids.append(row.id);
  return ids;
}

bool OnboardingSelectionSnapshot::hasIncompleteSearch() const {
  for (const Root& root : roots) {
    // Goes by status, while isSearching goes by live jobs: a partial search with no live job is
    // incomplete but not searching.
    if (root.status != OnboardingSearchStatus::Complete) return true;
  }
  return false;
}

bool OnboardingSelectionSnapshot::isSearching() const {
  for (const Root& root : roots) {
    if (root.isSearching) return true;
  }
  return false;
}

}  // namespace orvane
