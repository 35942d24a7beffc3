/*
 * Drives the searches and inspections of a setup draft and folds their results into its roots and
 * rows. Methods that begin work go through startJob(), which stamps a job with the current
 * revision and files it in liveJobs_ under its scope. receive() takes an event only while its job
 * is still the entry for that scope, then passes it on by kind of scope, and a found repository on
 * to receiveFound(). stop() takes a job out of liveJobs_ and hands it back for cancelling;
 * suspend(), removeRoot() and removeRepository() build on it. Accepted changes raise revision_
 * through countChange().
 */
#include "app/core/setup/onboarding_draft.h"

#include <limits>

#include "app/core/configuration/file_system_path.h"

namespace orvane {

// policies_ is copied from base_, not from the moved-from parameter, which works because base_ is
// declared before policies_ in the class.
OnboardingDraft::OnboardingDraft(OnboardingSettings base, const QUuid& session)
    : session_(session), base_(std::move(base)), policies_(base_.policies) {
  // Seeding the base's exclusions as explicit "no" choices lets receiveFound() list such a
  // repository without choosing it. They stay out of selectionEdits_, so prepareFinish() does not
  // report them as new exclusions.
  for (const QString& id : base_.excludedRepositories) explicitSelections_.insert(id, false);
}

void OnboardingDraft::countChange() {
  // Unreachable by use; stopping at the top keeps every older stamp stale
  // instead of letting a wrapped counter match one again.
  if (revision_ < std::numeric_limits<quint64>::max()) ++revision_;
}

OnboardingJob OnboardingDraft::startJob(const OnboardingScope& scope) {
  // Counting before stamping gives the job a revision no earlier job carries: at revision 4 the
  // new job is stamped 5. A second job for the same scope therefore differs from the first, whose
  // late events receive() can then reject.
  countChange();
  const OnboardingJob job(session_, revision_, scope);
  liveJobs_.insert(scope, job);
  return job;
}

// Finds watched rows too, unlike editableRow(). The pointer leads into repositories_, so it must
// not be used after a row is added, moved or removed.
OnboardingRow* OnboardingDraft::row(const QString& repositoryID) {
  for (OnboardingRow& candidate : repositories_) {
    if (candidate.id() == repositoryID) return &candidate;
  }
  return nullptr;
}

OnboardingRoot* OnboardingDraft::root(const QUuid& rootID) {
  for (OnboardingRoot& candidate : roots_) {
    if (candidate.id == rootID) return &candidate;
  }
  return nullptr;
}

void OnboardingDraft::dropReviewsOf(const QString& repositoryID) {
  reviews_.removeIf([&](const OnboardingReview& r) { return r.repositoryID == repositoryID; });
}

void OnboardingDraft::listWatched(const QList<OnboardingRepository>& repositories) {
  if (!isEditing()) return;
  bool listed = false;
  for (const OnboardingRepository& watched : repositories) {
    // Rows appended earlier in this loop are found by row() as well, so a repository given twice
    // is listed once. The whole batch then counts as a single change.
    if (!base_.existingRepositoryIDs.contains(watched.id) || row(watched.id)) continue;
    repositories_.append(OnboardingRow{.repository = watched, .alreadyWatching = true});
    listed = true;
  }
  if (listed) countChange();
}

std::optional<OnboardingJob> OnboardingDraft::addRoot(const QString& path) {
  const QString canonical = FileSystemPath::canonical(path);
  if (!isEditing()) return std::nullopt;
  for (const OnboardingRoot& existing : roots_) {
    // Both sides are compared in canonical form, while the root keeps the path as it was typed.
    if (FileSystemPath::canonical(existing.path) == canonical) return std::nullopt;
  }
  roots_.append(OnboardingRoot{.id = QUuid::createUuid(), .path = path});
  return startJob(OnboardingScope::root(roots_.last().id));
}

std::optional<OnboardingJob> OnboardingDraft::continueSearch(const OnboardingScope& scope) {
  if (!isEditing() || scope.isInspection()) return std::nullopt;
  OnboardingRoot* searched = root(scope.rootID());
  if (!searched || liveJobs_.contains(scope)) return std::nullopt;
  searched->status = OnboardingSearchStatus::Searching;
  // Old issues have to go, because the end of the new search is judged Complete only when the
  // issue list is empty.
  searched->issues.clear();
  searched->progress.reset();
  return startJob(scope);
}

std::optional<OnboardingJob> OnboardingDraft::beginInspection(const QString& repositoryID) {
  const OnboardingScope scope = OnboardingScope::inspection(repositoryID);
  if (!isEditing() || liveJobs_.contains(scope)) return std::nullopt;
  int liveInspections = 0;
  // Each inspection key adds 1 and each search key 0, so searches never use up the limit. With two
  // inspections live a third is refused, not queued; the caller has to ask again later.
  for (const OnboardingScope& key : liveJobs_.keys()) liveInspections += key.isInspection();
  if (liveInspections >= maximumConcurrentInspections) return std::nullopt;
  OnboardingRow* inspected = row(repositoryID);
  if (!inspected) return std::nullopt;
  // The previous result stays on show until the new one arrives.
  inspected->check = OnboardingCheckStatus::Checking;
  inspected->error.reset();
  dropReviewsOf(repositoryID);
  return startJob(scope);
}

// Works while saving too, but not once the draft is saved or closed. A scope without a live job
// gives an empty list and leaves the revision alone.
QList<OnboardingJob> OnboardingDraft::stop(const OnboardingScope& scope) {
  if (phase_ == OnboardingPhase::Saved || phase_ == OnboardingPhase::Closed) return {};
  const auto live = liveJobs_.find(scope);
  if (live == liveJobs_.end()) return {};
  // Copied before the erase, which invalidates the iterator.
  const OnboardingJob job = live.value();
  liveJobs_.erase(live);
  if (scope.isInspection()) {
    if (OnboardingRow* stopped = row(scope.repositoryID())) {
      stopped->check = OnboardingCheckStatus::Incomplete;
      // An earlier result stays on the row but no longer passes for a complete one.
      if (stopped->inspection) stopped->inspection->complete = false;
    }
  } else if (OnboardingRoot* stopped = root(scope.rootID())) {
    stopped->status = OnboardingSearchStatus::Partial;
  }
  countChange();
  return {job};
}

QList<OnboardingJob> OnboardingDraft::suspend() {
  QList<OnboardingJob> stopped;
  // keys() returns a copy, so stop() may erase from liveJobs_ during the loop.
  for (const OnboardingScope& scope : liveJobs_.keys()) stopped += stop(scope);
  return stopped;
}

QList<OnboardingJob> OnboardingDraft::removeRoot(const OnboardingScope& scope) {
  if (!isEditing() || scope.isInspection()) return {};
  QList<OnboardingJob> jobs = stop(scope);
  const QUuid rootID = scope.rootID();
  roots_.removeIf([&](const OnboardingRoot& r) { return r.id == rootID; });
  QSet<QString> orphans;
  // The root is struck from each row's sources even where the row stays. A row found by roots A
  // and B survives the removal of A with B as its only source; a row found by A alone becomes an
  // orphan.
  for (OnboardingRow& found : repositories_) {
    // A repository watched already is listed whichever root found it.
    if (found.sources.remove(rootID) && found.sources.isEmpty() && !found.alreadyWatching) {
      orphans.insert(found.id());
    }
  }
  // In list order, so the returned jobs follow the rows.
  for (const OnboardingRow& found : std::as_const(repositories_)) {
    if (!orphans.contains(found.id())) continue;
    jobs += stop(OnboardingScope::inspection(found.id()));
    selectedIDs_.remove(found.id());
  }
  repositories_.removeIf([&](const OnboardingRow& r) { return orphans.contains(r.id()); });
  reviews_.removeIf([&](const OnboardingReview& r) { return orphans.contains(r.repositoryID); });
  countChange();
  return jobs;
}

QList<OnboardingJob> OnboardingDraft::removeRepository(const QString& repositoryID) {
  if (!isEditing()) return {};
  const OnboardingRow* removed = row(repositoryID);
  if (!removed || removed->alreadyWatching) return {};
  QList<OnboardingJob> jobs = stop(OnboardingScope::inspection(repositoryID));
  // The explicit "no" together with the entry in selectionEdits_ makes prepareFinish() exclude the
  // repository, although its row is gone by then. removedIDs_ keeps a running or later search from
  // listing it again.
  explicitSelections_.insert(repositoryID, false);
  removedIDs_.insert(repositoryID);
  selectedIDs_.remove(repositoryID);
  selectionEdits_.insert(repositoryID);
  repositories_.removeIf([&](const OnboardingRow& r) { return r.id() == repositoryID; });
  dropReviewsOf(repositoryID);
  countChange();
  return jobs;
}

bool OnboardingDraft::receive(const OnboardingEvent& event) {
  if (!isEditing() || event.job.session != session_) return false;
  const auto live = liveJobs_.constFind(event.job.scope);
  // Events of a job that was stopped or replaced end here, as does a second closing event of the
  // same job.
  if (live == liveJobs_.cend() || live.value() != event.job) return false;
  const OnboardingScope scope = event.job.scope;
  return scope.isInspection() ? receiveInspection(scope, event.payload)
                              : receiveSearch(scope, event.payload);
}

bool OnboardingDraft::receiveInspection(const OnboardingScope& scope,
                                        const OnboardingEvent::Payload& payload) {
  OnboardingRow* inspected = row(scope.repositoryID());
  if (!inspected) return false;
  if (const auto* result = std::get_if<OnboardingInspection>(&payload)) {
    inspected->inspection = *result;
    inspected->check =
        result->complete ? OnboardingCheckStatus::Complete : OnboardingCheckStatus::Incomplete;
    // Ignored findings belong to the result they were chosen from, so a new result starts with
    // none. A failure leaves them in place.
    inspected->ignoredFindings.clear();
    inspected->error.reset();
  } else if (const auto* failure = std::get_if<OnboardingEvent::Failure>(&payload)) {
    inspected->check = OnboardingCheckStatus::Failed;
    inspected->error = failure->message;
    inspected->inspection.reset();
  } else if (std::holds_alternative<OnboardingEvent::Finished>(payload)) {
    // Ending without a result is a stop; the event itself counts once more.
    stop(scope);
    // stop() has already counted once, so this path raises the revision by two, from 7 to 9 for
    // example. The job stop() returns is dropped because it has ended by itself.
    countChange();
    return true;
  } else {
    return false;
  }
  liveJobs_.remove(scope);
  countChange();
  return true;
}

// Finds, progress and issues leave the job live; only a failure or the finish takes it out of
// liveJobs_.
bool OnboardingDraft::receiveSearch(const OnboardingScope& scope,
                                    const OnboardingEvent::Payload& payload) {
  OnboardingRoot* searched = root(scope.rootID());
  if (!searched) return false;
  if (const auto* found = std::get_if<OnboardingRepository>(&payload)) {
    return receiveFound(*searched, *found);
  }
  if (const auto* progress = std::get_if<OnboardingEvent::Progress>(&payload)) {
    searched->progress = progress->path;
  } else if (const auto* issue = std::get_if<OnboardingIssue>(&payload)) {
    searched->issues.append(*issue);
  } else if (const auto* failure = std::get_if<OnboardingEvent::Failure>(&payload)) {
    // The failure is recorded as an issue against the root's own path, so the user sees it beside
    // the folder-level ones.
    searched->issues.append(OnboardingIssue{searched->path, failure->message});
    searched->status = OnboardingSearchStatus::Partial;
    liveJobs_.remove(scope);
  } else if (std::holds_alternative<OnboardingEvent::Finished>(payload)) {
    // A single issue reported along the way makes the finished search Partial, and prepareFinish()
    // then lists the root as incomplete.
    searched->status = searched->issues.isEmpty() ? OnboardingSearchStatus::Complete
                                                  : OnboardingSearchStatus::Partial;
    liveJobs_.remove(scope);
  } else {
    return false;
  }
  countChange();
  return true;
}

bool OnboardingDraft::receiveFound(OnboardingRoot& source, const OnboardingRepository& found) {
  if (removedIDs_.contains(found.id)) return true;  // the user removed it: dropped, unchanged
  if (OnboardingRow* known = row(found.id)) {
    // A repeated find only adds this root as a source; the repository data, the choice and the
    // position of the row stay as they were.
    known->sources.insert(source.id);
  } else {
    const bool watched = base_.existingRepositoryIDs.contains(found.id);
    repositories_.append(
        OnboardingRow{.repository = found, .alreadyWatching = watched, .sources = {source.id}});
    // New finds are chosen unless excluded before or deselected in this setup.
    if (!watched && explicitSelections_.value(found.id, true)) selectedIDs_.insert(found.id);
  }
  countChange();
  return true;
}

}  // namespace orvane
