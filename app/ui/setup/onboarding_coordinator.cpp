/*
 * Runs a setup session around one draft: intents change the draft, the jobs it hands out become
 * asynchronous reads, and their events go back into it. Changes pass through changing(), which
 * compares revisions and, when the revision moved, lets changed() start more inspections, drop
 * stale review answers, rebuild the snapshot and emit draftChanged(). Futures are watched by child
 * objects that report on this object's thread, so the draft needs no lock. Late results are
 * checked against the running reads, the session or the revision before they count. Finishing
 * freezes the choices into a commit whose outcome is reported to the same draft.
 */
#include "app/ui/setup/onboarding_coordinator.h"

#include <QFutureWatcher>
#include <QPointer>

#include "app/core/foundation/user_facing_failure.h"
#include "app/core/foundation/error_description.h"
#include "app/core/setup/onboarding_engine_reads.h"

namespace orvane {
namespace {

const QString kAccessSummary = QStringLiteral(
    "orvane reads these repositories with your own git and changes nothing until you confirm an "
    "action. Guarded branch patterns are not saved yet; production repositories keep their extra "
    "confirmation.");

// The result points into the draft's own list, so use it before the draft changes again. It is
// null when no row has the id.
const OnboardingRow* rowOf(const OnboardingDraft& draft, const QString& id) {
  for (const OnboardingRow& row : draft.repositories()) {
    if (row.id() == id) return &row;
  }
  return nullptr;
}

// Falls back to the id, so a conflict over a repository that has no row in the draft can still be
// named.
QString nameOf(const OnboardingDraft& draft, const QString& id) {
  const OnboardingRow* row = rowOf(draft, id);
  return row ? row->repository.name : id;
}

QString safetyFieldWords(OnboardingSafetyField field) {
  switch (field) {
    case OnboardingSafetyField::Publish:
      return QStringLiteral("new branches setting");
    case OnboardingSafetyField::PushTags:
      return QStringLiteral("tags setting");
    case OnboardingSafetyField::PullRebase:
      return QStringLiteral("rebase setting");
    case OnboardingSafetyField::Cleanup:
      return QStringLiteral("cleanup setting");
  }
  return {};
}

QString conflictWords(const OnboardingOwnedField& field, const QString& name) {
  switch (field.kind()) {
    case OnboardingOwnedField::Kind::Repository:
      return name + QStringLiteral(" is watched already");
    case OnboardingOwnedField::Kind::Exclusion:
      return QStringLiteral("whether ") + name + QStringLiteral(" is left out");
    case OnboardingOwnedField::Kind::Production:
      return QStringLiteral("the production setting of ") + name;
    case OnboardingOwnedField::Kind::GuardedBranches:
      return QStringLiteral("the guarded branches of ") + name;
    case OnboardingOwnedField::Kind::Safety:
      // A field of this kind must carry its safety field, which is read here without a test. For
      // Cleanup and a repository called demo the words are "the cleanup setting of demo".
      return QStringLiteral("the ") + safetyFieldWords(*field.safetyField()) +
             QStringLiteral(" of ") + name;
  }
  return {};
}

/// What the user reads when the settings changed under the setup.
QString conflictMessage(const OnboardingConflict& conflict, const OnboardingDraft& draft) {
  QStringList parts;
  for (const OnboardingOwnedField& field : conflict.fields()) {
    parts.append(conflictWords(field, nameOf(draft, field.repositoryID())));
  }
  return QStringLiteral("The settings changed while you were setting up: ") +
         parts.join(QStringLiteral("; ")) +
         QStringLiteral(". Change these choices to match, or leave the repositories out, and "
                        "try again.");
}

/// A row's finding, or none.
std::optional<std::pair<OnboardingRow, OnboardingFinding>> findingOf(const OnboardingDraft& draft,
                                                                     const QString& repositoryID,
                                                                     const QString& findingID) {
  for (const OnboardingRow& row : draft.repositories()) {
    if (row.id() != repositoryID || !row.inspection) continue;
    for (const OnboardingFinding& finding : row.inspection->findings) {
      if (finding.id == findingID) return std::pair(row, finding);
    }
    // The row was found and has no such finding, so later rows need no look. A hit above returns
    // copies, which stay valid when the caller then changes the draft.
    break;
  }
  return std::nullopt;
}

}  // namespace

// Members are initialised in the order they are declared, services_ before draft_, so settings()
// can be called on the moved-in services. The watched repositories are listed before inspectMore()
// so that their rows can get the first inspections.
OnboardingCoordinator::OnboardingCoordinator(OnboardingHostServices services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      draft_(services_.settings(), QUuid::createUuid()) {
  if (services_.watchedRepositories) draft_.listWatched(services_.watchedRepositories());
  inspectMore();
  buildSnapshot();
}

OnboardingCoordinator::~OnboardingCoordinator() {
  // Only the work itself has to be told to stop; the watchers are children of this object and go
  // with it.
  for (const RunningRead& read : std::as_const(reads_)) read.cancel();
}

OnboardingScreenContext OnboardingCoordinator::context() const {
  return OnboardingScreenContext(kAccessSummary, {});
}

void OnboardingCoordinator::setSourceDismissals(const OnboardingSourceIssueDismissals& dismissals) {
  // An equal value ends here, so a binding that writes back what it was just told does not set off
  // another round.
  if (dismissals == sourceDismissals_) return;
  sourceDismissals_ = dismissals;
  emit sourceDismissalsChanged();
}

void OnboardingCoordinator::changing(const std::function<void()>& work) {
  // Work that leaves the revision alone, such as a rejected event, reports nothing. If it goes
  // from 7 to 8, changed() runs once, however many edits were made inside.
  const quint64 before = draft_.revision();
  work();
  if (draft_.revision() != before) changed();
}

void OnboardingCoordinator::changed() {
  // Comes first because beginning an inspection can move the revision again. The answers and the
  // snapshot below are then measured against the revision that results.
  inspectMore();
  // Answers for an older revision are stale for good.
  const quint64 revision = draft_.revision();
  const qsizetype kept = reviewStatuses_.size();
  reviewStatuses_.removeIf([&](const OnboardingReviewStatus& s) { return s.revision != revision; });
  if (reviewStatuses_.size() != kept) emit reviewStatusesChanged();
  buildSnapshot();
  emit draftChanged();
}

void OnboardingCoordinator::send(const OnboardingSelectionIntent& intent) {
  OnboardingSelectionEffect effect;
  const quint64 before = draft_.revision();
  changing([&] { effect = intent.apply(draft_); });
  // Taken after changing() has returned, so it also covers inspections begun in response. If the
  // intent moves 4 to 5 and those inspections move it on to 7, snapshots built from revision 7
  // onwards count as holding the user's change.
  if (draft_.revision() != before) userRevision_ = draft_.revision();
  cancelReads(effect.cancelledJobs);
  startReads(effect.startedJobs);
  // A new filter text does not have to move the draft's revision, so it needs its own signal and
  // its own build.
  if (effect.filter && *effect.filter != filter_) {
    filter_ = *effect.filter;
    // The screens show the text at once; the list follows with its snapshot.
    emit filterChanged();
    buildSnapshot();
  }
  if (effect.chooseFolders) chooseFolders();
}

void OnboardingCoordinator::send(const OnboardingSafetyIntent& intent) {
  changing([&] { intent.apply(draft_); });
}

void OnboardingCoordinator::send(const OnboardingProblemIntent& intent) {
  // Looked up before the intent is applied: applying it can move the revision, and changed() then
  // throws away the answers for the old one.
  std::optional<OnboardingReviewAvailability> availability;
  if (const auto found = findingOf(draft_, intent.repositoryID, intent.findingID)) {
    const OnboardingProblemState state(draft_, found->first, found->second);
    if (state.review) {
      availability = OnboardingReviewStatus::current(reviewStatuses_, *state.review, draft_);
    }
  }
  changing([&] { intent.apply(draft_, availability); });
}

void OnboardingCoordinator::requestReviewAvailability(const OnboardingReview& review) {
  if (!services_.reviews) return;
  // The session and revision of the moment of asking are kept, to be compared when the answer
  // arrives.
  const QUuid session = draft_.session();
  const quint64 revision = draft_.revision();
  auto* watcher = new QFutureWatcher<OnboardingReviewAvailability>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, review, session, revision] {
    watcher->deleteLater();
    std::optional<OnboardingReviewAvailability> answer;
    try {
      // Rethrows an exception stored in the future, which the handler below turns into an
      // unavailable answer. A cancelled future may hold no result at all, hence the count before
      // result() is called.
      watcher->future().waitForFinished();
      if (watcher->future().resultCount() > 0) answer = watcher->result();
    } catch (const std::exception& error) {
      answer = OnboardingReviewAvailability::unavailable(errorDescription(error));
    }
    // An answer for a revision that has passed is never shown.
    if (!answer || session != draft_.session() || revision != draft_.revision()) return;
    reviewStatuses_.append(OnboardingReviewStatus(draft_, review, *answer));
    emit reviewStatusesChanged();
  });
  watcher->setFuture(services_.reviews->reviewAvailability(review));
}

void OnboardingCoordinator::chooseFolders() {
  if (choosingFolders_ || !services_.chooseFolders ||
      draft_.phase() != OnboardingPhase::Editing) {
    return;
  }
  // Stays set until the callback runs, so a second chooser cannot open meanwhile. The service has
  // to call back after a cancelled choice too, or no chooser opens again.
  choosingFolders_ = true;
  // The panel can outlast this object; the callback then finds a null pointer and does nothing.
  QPointer<OnboardingCoordinator> self(this);
  services_.chooseFolders([self](std::optional<QStringList> chosen) {
    if (!self) return;
    self->choosingFolders_ = false;
    if (chosen && !chosen->isEmpty()) self->send(OnboardingSelectionIntent::addRoots(*chosen));
  });
}

void OnboardingCoordinator::checkRepository(const QString& repositoryID) {
  std::optional<OnboardingJob> job;
  changing([&] { job = beginInspection(repositoryID); });
  if (job) {
    // The read starts only after changing() has returned. Its changed() may already have filled
    // other free places with inspections, but this job was begun before them and keeps its own.
    startReads({*job});
  } else if (!draft_.liveJobs().contains(OnboardingScope::inspection(repositoryID)) &&
             !rechecks_.contains(repositoryID)) {
    // At the limit of live inspections: it runs as soon as one ends.
    rechecks_.append(repositoryID);
  }
}

void OnboardingCoordinator::checkSource(const OnboardingScope& scope) {
  std::optional<OnboardingJob> job;
  changing([&] { job = draft_.continueSearch(scope); });
  if (job) startReads({*job});
}

void OnboardingCoordinator::removeSource(const OnboardingScope& scope) {
  QList<OnboardingJob> stopped;
  // The draft lets go of the root first and names the jobs that end with it; their reads are
  // stopped afterwards.
  changing([&] { stopped = draft_.removeRoot(scope); });
  cancelReads(stopped);
}

void OnboardingCoordinator::openFolder(const QString& path) {
  if (services_.openFolder) services_.openFolder(path);
}

void OnboardingCoordinator::showStep(Step step) {
  if (step == step_) return;
  step_ = step;
  emit stepChanged();
}

void OnboardingCoordinator::back() {
  // Steps are numbered from 1 to 5, so Safety, 3, goes back to Choose, 2. The first step has
  // nothing before it.
  if (step_ != Step::Find) showStep(Step(int(step_) - 1));
}

void OnboardingCoordinator::next() {
  if (step_ != Step::Done) showStep(Step(int(step_) + 1));
}

void OnboardingCoordinator::cancel() {
  QList<OnboardingJob> stopped;
  changing([&] { stopped = draft_.cancel(); });
  cancelReads(stopped);
  // The draft decides whether it can be cancelled in its present phase; the setup closes only when
  // it did reach Closed.
  if (draft_.phase() == OnboardingPhase::Closed) close();
}

void OnboardingCoordinator::close() {
  // Both cancel() and the closing window can lead here, and closed() must go out only once.
  if (closed_) return;
  // A save in progress still reports to the draft; everything else ends now.
  if (draft_.phase() != OnboardingPhase::Saving) {
    QList<OnboardingJob> stopped;
    changing([&] { stopped = draft_.cancel(); });
    cancelReads(stopped);
  }
  closed_ = true;
  emit closed();
}

void OnboardingCoordinator::finish() {
  // A second call while the first save is under way, or after it, ends here, so one finish is not
  // committed twice.
  if (draft_.phase() != OnboardingPhase::Editing) return;
  std::optional<OnboardingFinish> finish;
  changing([&] { finish = draft_.prepareFinish(); });
  // The work above has always filled finish, so it can be read without a test. Rechecks still
  // waiting are dropped too, as the save does not wait for them.
  cancelReads(finish->cancelledJobs);
  rechecks_.clear();
  // Also with nothing chosen: the repositories left out are saved as such.
  commit(*finish);
}

void OnboardingCoordinator::commit(const OnboardingFinish& finish) {
  auto* watcher = new QFutureWatcher<OnboardingSettings>(this);
  // The finish is captured by value because the draft is given the same one back with the outcome.
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, finish] {
    watcher->deleteLater();
    saveEnded(finish, watcher->future());
  });
  watcher->setFuture(services_.commits->commitFinish(finish));
}

void OnboardingCoordinator::saveEnded(const OnboardingFinish& finish,
                                      QFuture<OnboardingSettings> outcome) {
  changing([&] {
    // Waiting on the finished future rethrows what the commit threw. A conflict is handled ahead
    // of other errors so that its message can name the fields, and that message is put together
    // from the draft before saveFailed() changes it.
    try {
      outcome.waitForFinished();
      const OnboardingSettings saved = outcome.result();
      draft_.saved(finish);
      // Counted before the done step shows it.
      if (draft_.phase() == OnboardingPhase::Saved) {
        savedRepositoryCount_ = saved.existingRepositoryIDs.size();
      }
    } catch (const OnboardingConflict& conflict) {
      draft_.saveFailed(conflictMessage(conflict, draft_), finish);
    } catch (const std::exception& error) {
      draft_.saveFailed(errorDescription(error), finish);
    }
  });
}

void OnboardingCoordinator::reviewRepairs() {
  if (draft_.phase() != OnboardingPhase::Saved || !services_.reviewRepairs) return;
  // A repair that ran, or one found gone, is not asked for again.
  QList<OnboardingReview> waiting;
  for (const OnboardingReview& review : draft_.reviews()) {
    if (repairs_.waits(review)) waiting.append(review);
  }
  // The service is not called with an empty list. Reviews whose repair failed are included for as
  // long as repairs_ says they still wait.
  if (!waiting.isEmpty()) services_.reviewRepairs(waiting);
}

void OnboardingCoordinator::repairEnded(const OnboardingReview& review,
                                        const std::optional<QString>& failure) {
  // The presence of a value marks the failure, so an empty text still counts as one.
  if (failure) {
    repairs_.failed(review, *failure);
  } else {
    repairs_.succeeded(review);
  }
  emit repairsChanged();
}

void OnboardingCoordinator::repairUnavailable(const OnboardingReview& review) {
  repairs_.unavailable(review);
  emit repairsChanged();
}

void OnboardingCoordinator::openMenu() {
  if (services_.openMenu) services_.openMenu();
}

void OnboardingCoordinator::startReads(const QList<OnboardingJob>& jobs) {
  for (const OnboardingJob& job : jobs) {
    OnboardingReadOperation read;
    if (job.scope.isRoot()) {
      const OnboardingRoot* root = nullptr;
      for (const OnboardingRoot& candidate : draft_.roots()) {
        if (candidate.id == job.scope.rootID()) root = &candidate;
      }
      // A job whose root has left the draft gets no read; the same goes for a missing row below.
      if (!root) continue;
      read = services_.reads->searchRoot(job, root->path);
    } else {
      const OnboardingRow* row = rowOf(draft_, job.scope.repositoryID());
      if (!row) continue;
      // The read service inspects under these same settings.
      inspectedUnder_.insert(row->id(), draft_.effectiveSafety(row->id()));
      read = services_.reads->inspectRepository(job, row->repository);
    }
    auto* watcher = new QFutureWatcher<OnboardingEvent>(this);
    // The read is registered and both signals are connected before setFuture(), so a future that
    // already has results or has finished is still reported in full.
    reads_.insert(job.id, RunningRead{job, read.cancel, watcher});
    connect(watcher, &QFutureWatcherBase::resultsReadyAt, this, [this, watcher](int from, int to) {
      // The upper bound is exclusive: 3 and 5 deliver results 3 and 4. An event may cancel this
      // very read; the watcher lives on until the event loop runs, and receive() ignores the rest
      // of the batch.
      for (int index = from; index < to; ++index) receive(watcher->resultAt(index));
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, job] { readEnded(job); });
    watcher->setFuture(read.events);
  }
}

void OnboardingCoordinator::cancelReads(const QList<OnboardingJob>& jobs) {
  for (const OnboardingJob& job : jobs) {
    const auto read = reads_.constFind(job.id);
    if (read == reads_.cend()) continue;
    read->cancel();
    // Disconnected so that results already on their way do not arrive. Deletion is put off because
    // this can run inside one of the watcher's own signals, and the entry is erased last because
    // the iterator is used up to here.
    read->watcher->disconnect(this);
    read->watcher->deleteLater();
    reads_.erase(read);
  }
}

void OnboardingCoordinator::receive(const OnboardingEvent& event) {
  if (!reads_.contains(event.job.id)) return;  // cancelled meanwhile
  changing([&] {
    // Rejected events and those of folder searches need no more. For an inspection, take() removes
    // the kept repairs as it hands them over, so they are queued at most once.
    if (!draft_.receive(event) || !event.job.scope.isInspection()) return;
    // The repairs still fit where the findings they were queued for are found again.
    const QString id = event.job.scope.repositoryID();
    for (const OnboardingReview& review : requeued_.take(id)) draft_.queueReview(id, review.findingID);
  });
}

void OnboardingCoordinator::readEnded(const OnboardingJob& job) {
  const auto read = reads_.find(job.id);
  if (read == reads_.end()) return;
  // The future is copied out because erasing the entry below ends the use of its watcher.
  QFuture<OnboardingEvent> events = read->watcher->future();
  read->watcher->deleteLater();
  reads_.erase(read);
  const auto live = draft_.liveJobs().constFind(job.scope);
  // In the ordinary case the last event has already ended the job in the draft, and nothing is
  // left to do. The job is compared as well as the scope, since a newer job may have taken the
  // same scope.
  if (live == draft_.liveJobs().cend() || live.value() != job) return;
  // A read that ended without saying how: its error, or that it stopped short.
  QString message = job.scope.isRoot()
                        ? QStringLiteral("Repository search stopped before it finished. Try "
                                         "adding the folder again.")
                        : QStringLiteral("The check stopped before it finished.");
  try {
    events.waitForFinished();
  } catch (const std::exception& error) {
    message = errorDescription(error);
  }
  // Goes straight to the draft: the read is no longer registered, so this object's own receive()
  // would drop the failure.
  changing([&] { draft_.receive({job, OnboardingEvent::Failure{message}}); });
}

std::optional<OnboardingJob> OnboardingCoordinator::beginInspection(const QString& repositoryID) {
  // Compared before the read starts, because startReads() overwrites the entry with the new
  // settings. A row not inspected before has no entry and does not count as changed.
  const auto under = inspectedUnder_.constFind(repositoryID);
  const bool settingsChanged = under != inspectedUnder_.cend() &&
                               !inspectsAlike(under.value(), draft_.effectiveSafety(repositoryID));
  // Collected before the draft begins the inspection, as that drops them.
  QList<OnboardingReview> queued;
  for (const OnboardingReview& review : draft_.reviews()) {
    if (review.repositoryID == repositoryID) queued.append(review);
  }
  std::optional<OnboardingJob> job = draft_.beginInspection(repositoryID);
  // With no job the inspection did not begin, so repairs kept from an earlier one stay where they
  // are.
  if (!job) return job;
  // A new inspection drops the row's repairs; one that only follows a new
  // choice of settings queues them again when it is in.
  requeued_.remove(repositoryID);
  if (settingsChanged && !queued.isEmpty()) requeued_.insert(repositoryID, queued);
  return job;
}

void OnboardingCoordinator::inspectMore() {
  if (draft_.phase() != OnboardingPhase::Editing) return;
  // A choice that changes what an inspection can find (cleanup turned on or
  // off) has the rows inspected under the old settings checked again.
  for (auto under = inspectedUnder_.begin(); under != inspectedUnder_.end();) {
    const QString& id = under.key();
    if (!rowOf(draft_, id)) {
      under = inspectedUnder_.erase(under);
      continue;
    }
    // The mismatch lasts until startReads() records the new settings. A row that is skipped below
    // because its inspection is still live is therefore added again by a later call.
    if (!inspectsAlike(under.value(), draft_.effectiveSafety(id)) && !rechecks_.contains(id)) {
      rechecks_.append(id);
    }
    ++under;
  }
  const auto liveInspections = [this] {
    int live = 0;
    // A scope adds one if it is an inspection and nothing if it is a search: two inspections and
    // one search count as 2, so searches do not use up the limit.
    for (const OnboardingScope& scope : draft_.liveJobs().keys()) live += scope.isInspection();
    return live;
  };
  while (liveInspections() < OnboardingDraft::maximumConcurrentInspections) {
    // Asked for again first; then chosen rows never checked, then the
    // others, and those watched already last: until then they too read
    // "Checking…".
    QString next;
    while (!rechecks_.isEmpty() && next.isEmpty()) {
      // A row removed since it was asked for is passed over.
      const QString id = rechecks_.takeFirst();
      if (rowOf(draft_, id) && !draft_.liveJobs().contains(OnboardingScope::inspection(id))) {
        next = id;
      }
    }
    const auto rank = [this](const OnboardingRow& row) {
      // Being watched outweighs being selected: a watched row ranks 2 even when chosen, a chosen
      // new row 0, and any other row 1. Within a rank the draft's order decides.
      return row.alreadyWatching ? 2 : draft_.selectedIDs().contains(row.id()) ? 0 : 1;
    };
    for (int wanted = 0; wanted < 3 && next.isEmpty(); ++wanted) {
      for (const OnboardingRow& row : draft_.repositories()) {
        if (row.check == OnboardingCheckStatus::Pending && rank(row) == wanted) {
          next = row.id();
          break;
        }
      }
    }
    if (next.isEmpty()) return;
    const std::optional<OnboardingJob> job = beginInspection(next);
    // If the draft refuses, the row stays pending and would be picked again without end, so the
    // loop has to stop here.
    if (!job) return;
    startReads({*job});
  }
}

void OnboardingCoordinator::buildSnapshot() {
  // One build at a time; changes meanwhile get one more build when it is in.
  if (snapshotBuilding_) {
    snapshotOutdated_ = true;
    return;
  }
  snapshotBuilding_ = true;
  // Cleared before the draft is handed over below, so a change from here on sets it again and is
  // not lost.
  snapshotOutdated_ = false;
  auto* watcher = new QFutureWatcher<OnboardingSelectionSnapshot>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    watcher->deleteLater();
    snapshotBuilding_ = false;
    const OnboardingSelectionSnapshot built = watcher->result();
    // The same revision with the same filter adds nothing and is not announced again. At an equal
    // revision a different filter text is enough to count as newer.
    const bool newer = !snapshot_ || built.revision > snapshot_->revision ||
                       built.filter != snapshot_->filter;
    // One that lags behind reads only is shown, so a long search keeps its
    // list moving; one from before the user's last change is not.
    const bool holdsUserChanges = built.revision >= userRevision_;
    if (built.session == draft_.session() && built.filter == filter_ && holdsUserChanges &&
        newer) {
      snapshot_ = built;
      emit snapshotChanged();
    }
    // With a build at revision 12, the user's last change at 10 and the draft at 14, the build is
    // shown and another follows. Had the user's last change been at 13, it would be passed over,
    // but the next build would start all the same.
    if (snapshotOutdated_ || built.revision != draft_.revision() || built.filter != filter_) {
      buildSnapshot();
    }
  });
  watcher->setFuture(services_.buildSnapshot ? services_.buildSnapshot(draft_, filter_)
                                              : OnboardingSelectionSnapshot::make(draft_, filter_));
}

}  // namespace orvane
