// The draft's choices: what to watch and in which order, the policies of
// chosen repositories, findings and their reviews, and handing the setup over
// for saving or closing it.

#include <algorithm>

#include "app/core/foundation/user_facing_failure.h"
#include "app/core/setup/onboarding_draft.h"

namespace orvane {
namespace {

// The result points into the given inspection and is valid only while that inspection is left
// unchanged.
const OnboardingFinding* findingOf(const OnboardingInspection& inspection, const QString& id) {
  for (const OnboardingFinding& finding : inspection.findings) {
    if (finding.id == id) return &finding;
  }
  return nullptr;
}

}  // namespace

// Being editable does not require being chosen; chosenRow() adds that condition for policies and
// reviews.
const OnboardingRow* OnboardingDraft::editableRow(const QString& repositoryID) const {
  for (const OnboardingRow& candidate : repositories_) {
    if (candidate.id() == repositoryID && !candidate.alreadyWatching) return &candidate;
  }
  return nullptr;
}

const OnboardingRow* OnboardingDraft::chosenRow(const QString& repositoryID) const {
  return selectedIDs_.contains(repositoryID) ? editableRow(repositoryID) : nullptr;
}

void OnboardingDraft::setSelected(const QString& repositoryID, bool selected) {
  if (!isEditing() || !editableRow(repositoryID)) return;
  // The choice is remembered apart from selectedIDs_, which loses the id when the row goes with
  // its root. If another search finds the repository again, receiveFound() goes by this entry.
  explicitSelections_.insert(repositoryID, selected);
  selectionEdits_.insert(repositoryID);
  if (selected) {
    selectedIDs_.insert(repositoryID);
  } else {
    // Its policy stays; its repairs go with the choice.
    selectedIDs_.remove(repositoryID);
    dropReviewsOf(repositoryID);
  }
  countChange();
}

void OnboardingDraft::setSelected(const QStringList& repositoryIDs, bool selected) {
  // Each id is judged by itself: unknown or already watched ones are skipped and the rest still
  // apply, each accepted one counting as a change.
  for (const QString& id : repositoryIDs) setSelected(id, selected);
}

void OnboardingDraft::moveRepository(const QString& repositoryID, qint64 index) {
  if (!isEditing() || !editableRow(repositoryID)) return;
  // The scan needs no end check, because editableRow() has just shown that the id is in the list.
  qsizetype from = 0;
  while (repositories_[from].id() != repositoryID) ++from;
  const OnboardingRow moved = repositories_.takeAt(from);
  // The size is taken after the row was lifted out. In a list of three, index 9 becomes 2, which
  // puts the row last, and index -1 becomes 0. Clamping in 64 bits comes before the narrowing
  // cast.
  const qint64 to = std::clamp<qint64>(index, 0, repositories_.size());
  repositories_.insert(static_cast<qsizetype>(to), moved);
  countChange();
}

// The flag takes effect only in prepareFinish(), which offers the root as a parent folder if its
// search also completed.
void OnboardingDraft::watchParent(const OnboardingScope& scope, bool watch) {
  if (!isEditing() || scope.isInspection()) return;
  OnboardingRoot* parent = root(scope.rootID());
  if (!parent) return;
  parent->watchForNewRepositories = watch;
  countChange();
}

SafetySettings OnboardingDraft::effectiveSafety(const QString& repositoryID) const {
  // A repository without a policy of its own is read as having the default one; nothing is stored
  // for it here.
  const OnboardingPolicy policy = policies_.value(repositoryID, OnboardingPolicy::defaultPolicy());
  return SafetySettings::safe().overlay(base_.safetyDefaults).overlay(policy.safety);
}

// Does no checking of its own: callers must first make sure that the draft is editable and the row
// chosen. The policy is changed as a copy and stored back, so a repository without one gets its
// first entry here, based on the default policy.
void OnboardingDraft::changePolicy(const QString& repositoryID,
                                   const std::function<void(OnboardingPolicy&)>& change,
                                   std::initializer_list<OnboardingOwnedField> owned) {
  OnboardingPolicy policy = policies_.value(repositoryID, OnboardingPolicy::defaultPolicy());
  change(policy);
  policies_.insert(repositoryID, policy);
  for (const OnboardingOwnedField& field : owned) ownedFields_.insert(field);
  countChange();
}

void OnboardingDraft::customizeSafety(const QString& repositoryID,
                                      const OnboardingSafetyControls& controls) {
  if (!isEditing() || !chosenRow(repositoryID)) return;
  const auto field = [&](OnboardingSafetyField which) {
    return OnboardingOwnedField::safety(repositoryID, which);
  };
  // Unset controls unset the switch: the repository then follows the default.
  changePolicy(
      repositoryID,
      [&](OnboardingPolicy& policy) {
        // All four switches are written and recorded as the user's, including unset ones, so a
        // return to the defaults also counts as a decision of the user.
        policy.safety.publish = controls.publish;
        policy.safety.pushTags = controls.pushTags;
        policy.safety.pullRebase = controls.pullRebase;
        policy.safety.cleanup = controls.cleanup;
      },
      {field(OnboardingSafetyField::Publish), field(OnboardingSafetyField::PushTags),
       field(OnboardingSafetyField::PullRebase), field(OnboardingSafetyField::Cleanup)});
}

void OnboardingDraft::applySafetyToSelected(const OnboardingSafetyControls& controls) {
  const QSet<QString> chosen = selectedIDs_;
  // Every chosen repository is a change of its own, so three chosen ones raise the revision by
  // three.
  for (const QString& id : chosen) customizeSafety(id, controls);
}

void OnboardingDraft::useCurrentDefaults(const QString& repositoryID) {
  customizeSafety(repositoryID, OnboardingSafetyControls{});
}

void OnboardingDraft::setProduction(const QString& repositoryID, bool production) {
  if (!isEditing() || !chosenRow(repositoryID)) return;
  changePolicy(
      repositoryID, [&](OnboardingPolicy& policy) { policy.production = production; },
      {OnboardingOwnedField::production(repositoryID)});
}

void OnboardingDraft::setGuardedBranches(const QString& repositoryID,
                                         const QStringList& patterns) {
  if (!isEditing() || !chosenRow(repositoryID)) return;
  changePolicy(
      repositoryID, [&](OnboardingPolicy& policy) { policy.guardedBranches = patterns; },
      {OnboardingOwnedField::guardedBranches(repositoryID)});
}

// Applies to any listed row with a result, chosen or not, and only to a finding that result
// contains.
void OnboardingDraft::ignore(const QString& repositoryID, const QString& findingID) {
  if (!isEditing()) return;
  OnboardingRow* inspected = row(repositoryID);
  if (!inspected || !inspected->inspection || !findingOf(*inspected->inspection, findingID)) return;
  inspected->ignoredFindings.insert(findingID);
  reviews_.removeIf([&](const OnboardingReview& review) {
    return review.repositoryID == repositoryID && review.findingID == findingID;
  });
  countChange();
}

bool OnboardingDraft::queueReview(const QString& repositoryID, const QString& findingID) {
  if (!isEditing()) return false;
  const OnboardingRow* chosen = chosenRow(repositoryID);
  if (!chosen) return false;
  const OnboardingRow& first = *row(repositoryID);
  // While a check runs, the result on show is the previous one, so nothing may be queued from it;
  // beginInspection() has dropped the row's reviews for the same reason.
  if (first.check == OnboardingCheckStatus::Checking || first.ignoredFindings.contains(findingID) ||
      !first.inspection) {
    return false;
  }
  const OnboardingFinding* finding = findingOf(*first.inspection, findingID);
  // A repair over unsaved work is never queued.
  if (!finding || finding->dirty) return false;
  const std::optional<OnboardingReview> review = reviewOf(repositoryID, *finding);
  if (!review) return false;
  // Publishing is judged by the effective setting, so a repository with no policy of its own is
  // refused as well when the defaults turn publishing off.
  if (review->kind == OnboardingReviewKind::Publish &&
      effectiveSafety(repositoryID).publish == PublishPolicy::Off) {
    return false;
  }
  // Asking again for a queued repair succeeds without a second entry or a new revision.
  if (reviews_.contains(*review)) return true;
  reviews_.append(*review);
  countChange();
  return true;
}

OnboardingFinish OnboardingDraft::prepareFinish() {
  if (!isEditing()) throw UserFacingFailure(QStringLiteral("This setup is not editable."));
  // Every root still searching becomes partial here, so none is offered as
  // a parent folder without a complete search.
  const QList<OnboardingJob> stopped = suspend();
  phase_ = OnboardingPhase::Saving;
  saveError_.reset();
  countChange();
  // Taken after the last count, so it equals the revision in the finish. With two live jobs at
  // revision 10, the stops lead to 12 and entering saving to 13, and only an outcome for 13 is
  // accepted.
  savingRevision_ = revision_;

  OnboardingFinish finish{.session = session_, .revision = revision_, .base = base_};
  for (const OnboardingRow& candidate : repositories_) {
    // Walking the rows instead of selectedIDs_ gives the finish the user's order.
    if (!candidate.alreadyWatching && selectedIDs_.contains(candidate.id())) {
      finish.selected.append(candidate.repository);
    }
  }
  for (const OnboardingRoot& searched : roots_) {
    const bool complete = searched.status == OnboardingSearchStatus::Complete;
    // A complete root may end up in neither list: when the user turned watching off for it, or
    // when no repository is chosen.
    if (!complete) {
      finish.incompleteRoots.append(searched.path);
    } else if (searched.watchForNewRepositories && !finish.selected.isEmpty()) {
      finish.parentFolders.append(searched.path);
    }
  }
  // Only what the user unchose or removed now; the base's own exclusions stand.
  for (const QString& id : selectionEdits_) {
    // An id that was unchosen and then chosen again is in selectionEdits_ with true and is not
    // excluded. One whose row vanished with its root still is, if the last choice was no.
    if (!explicitSelections_.value(id, true)) finish.exclusions.insert(id);
  }
  finish.policies = policies_;
  finish.ownedFields = ownedFields_;
  finish.reviews = reviews_;
  finish.cancelledJobs = stopped;
  return finish;
}

bool OnboardingDraft::outcomeFits(const OnboardingFinish& finish) const {
  // An outcome for an older finish, or another setup's, is ignored.
  return phase_ == OnboardingPhase::Saving && finish.session == session_ && savingRevision_ &&
         *savingRevision_ == finish.revision;
}

void OnboardingDraft::saveFailed(const QString& message, const OnboardingFinish& finish) {
  if (!outcomeFits(finish)) return;
  // Roots, rows, choices and policies are untouched, so the user can go on editing and finish
  // again. That next finish has a higher revision, and a late outcome of this one no longer fits.
  // The stopped jobs are not restarted.
  saveError_ = message;
  phase_ = OnboardingPhase::Editing;
  savingRevision_.reset();
  countChange();
}

void OnboardingDraft::saved(const OnboardingFinish& finish) {
  if (!outcomeFits(finish)) return;
  phase_ = OnboardingPhase::Saved;
  savingRevision_.reset();
  countChange();
}

QList<OnboardingJob> OnboardingDraft::cancel() {
  // The save being awaited must report back to a draft that still holds it.
  if (phase_ == OnboardingPhase::Saving) return {};
  // Has to run before the phase becomes Closed, since stop() refuses from then on and the live
  // jobs would not be returned for cancelling.
  const QList<OnboardingJob> stopped = suspend();
  roots_.clear();
  repositories_.clear();
  selectedIDs_.clear();
  policies_.clear();
  reviews_.clear();
  explicitSelections_.clear();
  removedIDs_.clear();
  phase_ = OnboardingPhase::Closed;
  countChange();
  return stopped;
}

}  // namespace orvane
