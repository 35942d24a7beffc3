/*
 * Computes what the last setup steps display from the draft, and applies the intents they send
 * back. The two intent types change the draft they are given, while the state types only read it
 * and keep copies. An availability answer counts only for the session and revision it was stamped
 * with; once either moves on, `current` yields none, and a queue request given that none is
 * refused. The completion summary combines the draft with the folder dismissals and repair
 * outcomes, so it must be built again when one of them changes.
 */
#include "app/core/setup/onboarding_screen_state.h"

#include <limits>

namespace orvane {
namespace {

struct Guidance {
  QString text;
  std::optional<QString> reviewTitle;
};

// The text and the request label are chosen together, so a label appears only beside guidance that
// speaks of a review after setup.
Guidance guidanceFor(const OnboardingFinding& finding) {
  switch (finding.kind) {
    case OnboardingFindingKind::FolderUnavailable:
      return {QStringLiteral("Reconnect the drive or allow folder access, then check again. You "
                             "can choose another folder or remove its source. Unreadable "
                             "contents have not been searched."),
              std::nullopt};
    case OnboardingFindingKind::MissingWorktree:
      return {QStringLiteral("Reconnect or locate the folder first. After setup, review all old "
                             "records affected in this repository. Removing records also removes "
                             "their recovery history. Locked records and work without another "
                             "surviving reference must be kept."),
              QStringLiteral("Remove old records after setup")};
    case OnboardingFindingKind::Cleanup:
      // Unsaved work takes away the request label, so a dirty worktree is not presented as
      // something to remove after setup.
      if (finding.dirty) {
        return {QStringLiteral("This worktree has unsaved work. Open it in your Git tool and keep "
                               "or resolve those changes there, then check again."),
                std::nullopt};
      }
      // Guarded branch patterns are not saved, so only production's
      // confirmation is promised.
      return {QStringLiteral("After setup, review the clean worktree or branch. Its work must "
                             "still be pushed and merged before removal. Production "
                             "repositories keep their extra confirmation."),
              QStringLiteral("Review removal after setup")};
    case OnboardingFindingKind::NoUpstream:
      return {QStringLiteral("This branch has not been published. After setup, review where to "
                             "publish it, or connect an existing remote branch in your Git tool, "
                             "then check again."),
              QStringLiteral("Review publishing after setup")};
    case OnboardingFindingKind::Detached:
      return {QStringLiteral("This checkout is not on a branch. Open your Git tool, preserve the "
                             "work on a branch, then check again."),
              std::nullopt};
    case OnboardingFindingKind::Diverged:
      return {QStringLiteral("Local and remote work have diverged. Review both histories and "
                             "resolve them in your Git tool, then check again."),
              std::nullopt};
    case OnboardingFindingKind::OperationInProgress:
      return {QStringLiteral("Finish or cancel the operation in your Git tool after reviewing "
                             "your work, then check again."),
              std::nullopt};
  }
  // Reached only by a value outside the enumerators; gives empty guidance and no label.
  return {};
}

// Finding ids are only meaningful within their repository, so both ids must match.
bool sameFinding(const OnboardingReview& review, const QString& repositoryID,
                 const QString& findingID) {
  return review.repositoryID == repositoryID && review.findingID == findingID;
}

bool hasFinding(const OnboardingInspection& inspection, const QString& findingID) {
  for (const OnboardingFinding& finding : inspection.findings) {
    if (finding.id == findingID) return true;
  }
  return false;
}

std::optional<qint64> waitingAcross(const QList<OnboardingRow>& rows) {
  // With no rows the total is unknown rather than zero.
  if (rows.isEmpty()) return std::nullopt;
  qint64 sum = 0;
  for (const OnboardingRow& row : rows) {
    // One unfinished check or missing inspection makes the whole total unknown, because a partial
    // sum would read as a complete one.
    if (row.check != OnboardingCheckStatus::Complete || !row.inspection) return std::nullopt;
    // Never negative; a sum that would not fit is unknown.
    const std::optional<qint64> count = row.inspection->waitingCount();
    // Compares against the room left, so the addition itself cannot overflow: with the sum 2 below
    // the maximum, a count of 2 still fits and 3 gives none.
    if (!count || *count > std::numeric_limits<qint64>::max() - sum) return std::nullopt;
    sum += *count;
  }
  return sum;
}

}  // namespace

void OnboardingSafetyIntent::apply(OnboardingDraft& draft) const {
  // The branch is picked at compile time for each case of the variant, since the cases have
  // different members and only the matching body may be compiled.
  std::visit(
      [&draft](const auto& intent) {
        using Case = std::decay_t<decltype(intent)>;
        if constexpr (std::is_same_v<Case, ApplyToSelected>) {
          draft.applySafetyToSelected(intent.controls);
        } else if constexpr (std::is_same_v<Case, Customize>) {
          draft.customizeSafety(intent.repositoryID, intent.controls);
        } else if constexpr (std::is_same_v<Case, UseCurrentDefaults>) {
          draft.useCurrentDefaults(intent.repositoryID);
        } else if constexpr (std::is_same_v<Case, Production>) {
          draft.setProduction(intent.repositoryID, intent.production);
        } else {
          // What is left here is GuardedBranches; a case added to the variant needs its own branch
          // above this one.
          draft.setGuardedBranches(intent.repositoryID, intent.patterns);
        }
      },
      value);
}

bool OnboardingProblemIntent::apply(
    OnboardingDraft& draft, const std::optional<OnboardingReviewAvailability>& availability) const {
  if (kind == Kind::QueueReview) {
    // Only a repair the host can really offer is queued.
    if (!availability || !availability->isAvailable()) return false;
    // The draft has the last word: an offered review can still be refused, and that refusal is
    // passed on.
    return draft.queueReview(repositoryID, findingID);
  }
  // Ignoring needs no availability. The conditions are tested here so that the returned true means
  // `ignore` was called for a finding that is really present.
  if (draft.phase() != OnboardingPhase::Editing || !draft.selectedIDs().contains(repositoryID)) {
    return false;
  }
  for (const OnboardingRow& row : draft.repositories()) {
    // Skips rows that cannot take the request and keeps looking, so an id without a usable row
    // ends in false with the draft unchanged.
    if (row.id() != repositoryID || row.alreadyWatching || !row.inspection) continue;
    if (!hasFinding(*row.inspection, findingID)) continue;
    draft.ignore(repositoryID, findingID);
    return true;
  }
  return false;
}

OnboardingProblemState::OnboardingProblemState(const OnboardingDraft& draft,
                                               const OnboardingRow& row,
                                               const OnboardingFinding& finding) {
  Guidance shown = guidanceFor(finding);
  guidance = std::move(shown.text);
  reviewTitle = std::move(shown.reviewTitle);
  // What queuing would do now, tried on a copy.
  OnboardingDraft trial = draft;
  // Going through `queueReview` keeps the rules for queuing in the draft alone. Only the copy
  // takes the change; if it refuses, `review` stays empty.
  if (trial.queueReview(row.repository.id, finding.id)) {
    for (const OnboardingReview& candidate : trial.reviews()) {
      if (sameFinding(candidate, row.repository.id, finding.id)) {
        review = candidate;
        break;
      }
    }
  }
  // This loop reads the real draft, not the trial, which would report a review as queued just
  // because it was tried above. It compares ids, so a queued prune for another worktree does not
  // mark this finding as queued.
  for (const OnboardingReview& candidate : draft.reviews()) {
    queued = queued || sameFinding(candidate, row.repository.id, finding.id);
  }
}

std::optional<OnboardingReviewAvailability> OnboardingReviewStatus::value(
    const OnboardingReview& asked, const OnboardingDraft& draft) const {
  // All three must match. For example, an answer stamped with revision 7 is dropped once the draft
  // is at revision 8, even if the change concerned another repository.
  if (session != draft.session() || revision != draft.revision() || review != asked) {
    return std::nullopt;
  }
  return availability;
}

std::optional<OnboardingReviewAvailability> OnboardingReviewStatus::current(
    const QList<OnboardingReviewStatus>& statuses, const OnboardingReview& review,
    const OnboardingDraft& draft) {
  std::optional<OnboardingReviewAvailability> answer;
  for (const OnboardingReviewStatus& status : statuses) {
    // Does not stop at the first match: a later answer overwrites an earlier one, so callers
    // should append new statuses at the end.
    if (auto value = status.value(review, draft)) answer = value;
  }
  return answer;
}

void OnboardingSourceIssueDismissals::ignore(const OnboardingIssue& issue, const QUuid& root,
                                             const QUuid& session) {
  // Creates the session and root entries when they do not exist yet.
  QList<OnboardingIssue>& issues = ignored_[session][root];
  if (!issues.contains(issue)) issues.append(issue);
}

bool OnboardingSourceIssueDismissals::contains(const OnboardingIssue& issue, const QUuid& root,
                                               const QUuid& session) const {
  // `value` gives an empty map or list for an unknown session or root, so asking adds no entries.
  return ignored_.value(session).value(root).contains(issue);
}

void OnboardingSourceIssueDismissals::searchStarted(const QUuid& root, const QUuid& session) {
  // Uses `find` so that a search in a session without dismissals does not create an entry for it.
  // Other roots of the session keep theirs.
  const auto run = ignored_.find(session);
  if (run != ignored_.end()) run->remove(root);
}

QList<OnboardingRow> OnboardingCompletionState::addedRows(const OnboardingDraft& draft) {
  QList<OnboardingRow> added;
  for (const OnboardingRow& row : draft.repositories()) {
    if (!row.alreadyWatching && draft.selectedIDs().contains(row.id())) added.append(row);
  }
  return added;
}

// `rows` is filled before the body runs, and everything counted per repository below uses that
// list.
OnboardingCompletionState::OnboardingCompletionState(
    const OnboardingDraft& draft, const OnboardingSourceIssueDismissals& sourceDismissals,
    const OnboardingRepairs& repairs)
    : rows(addedRows(draft)) {
  // A set, so a repository that is both in the base and among the rows counts once: three existing
  // and two new ones give 5.
  QSet<QString> watched = draft.base().existingRepositoryIDs;
  for (const OnboardingRow& row : rows) {
    if (row.check != OnboardingCheckStatus::Complete) ++incompleteCheckCount;
    qint64 open = 0;
    if (row.inspection) {
      for (const OnboardingFinding& finding : row.inspection->findings) {
        // Adds 1 for a finding that is neither ignored nor settled, otherwise 0.
        open += !row.ignoredFindings.contains(finding.id) && !repairs.settles(row.id(), finding);
      }
    }
    // A check that failed needs a look even when it found nothing.
    if (row.check == OnboardingCheckStatus::Failed && open == 0) open = 1;
    // A failed check with two findings, one of them ignored, adds 1; with both ignored it still
    // adds 1, so ignoring findings cannot hide the failure.
    attentionCount += open;
    watched.insert(row.id());
  }
  for (const OnboardingRoot& root : draft.roots()) {
    for (const OnboardingIssue& issue : root.issues) {
      // Dismissals are looked up under the draft's own session, so those from an earlier setup run
      // do not lower the count.
      attentionCount += !sourceDismissals.contains(issue, root.id, draft.session());
    }
  }
  waitingCount = waitingAcross(rows);
  watchedCount = watched.size();
  canFinish = draft.phase() == OnboardingPhase::Editing;
  // A save error comes first, so the title is "Retry" even when no repository is added. The title
  // does not depend on `canFinish`.
  finishTitle = draft.saveError()      ? QStringLiteral("Retry")
                : !rows.isEmpty()      ? QStringLiteral("Finish")
                                       : QStringLiteral("Set up later");
}

}  // namespace orvane
