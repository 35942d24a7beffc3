// The refresh loop: the timer, rescans with their follow-up, and applying
// one refresh's result.

#include "app/core/foundation/user_facing_failure.h"
#include "app/core/foundation/error_description.h"
#include "app/core/scan/repository_ordering.h"
#include "app/ui/model/app_model.h"

namespace orvane {

void AppModel::restartTimer() {
  // The timer belongs to the model, so a tick never outlives it.
  timer_->start(clampedInterval(configuration_.intervalSeconds), [this] { rescan(); });
}

void AppModel::rescan() {
  if (!hasAcceptedAgreement_ || !configurationLoaded_ || quitting_) return;
  if (isBusy_) {
    needsRescan_ = true;
    return;
  }
  // Cleared first: an observer of the flags below may already ask again.
  needsRescan_ = false;
  setBusy(true, true);
  refreshActions_.begin();
  startRefresh();
}

void AppModel::startRefresh() {
  const Configuration sent = configuration_;
  const EngineClient client = client_;
  const quint64 number = ++refreshesStarted_;
  runInBackground<WorkspaceRefresh>(
      this, [client, sent] { return client.refresh(sent); },
      [this, sent, number](const BackgroundOutcome<WorkspaceRefresh>& outcome) {
        applyRefresh(sent, number, outcome);
      });
}

void AppModel::applyRefresh(const Configuration& sent, quint64 number,
                            const BackgroundOutcome<WorkspaceRefresh>& outcome) {
  const WorkspaceRefresh* refresh = nullptr;
  try {
    refresh = &outcome.get();
  } catch (const std::exception& error) {
    // The rows on show are from before: what stands now is the refusal.
    const auto* refusal = dynamic_cast<const EngineRefusal*>(&error);
    setRefreshAnswer(false, refusal ? std::optional(refusal->message()) : std::nullopt);
    // An entry of the file the engine refuses every run for is named, so it can be found.
    setErrorMessage(namingStrayEntries(errorDescription(error), error));
    setStale(true);
  }
  if (refresh) {
    if (configuration_ != sent && !quitting_) {
      // Settings changed meanwhile: the result may show the old ones. Refresh
      // again at once; busy, refreshing and the waiting action carry over.
      needsRescan_ = false;
      startRefresh();
      return;
    }
    applyRefreshResult(*refresh, number);
  }
  endRefresh();
}

void AppModel::applyRefreshResult(const WorkspaceRefresh& refresh, quint64 number) {
  setCleanupCandidates(refresh.candidates);
  ActionErrors merged = actionErrors_;
  for (auto error = refresh.actionErrors.begin(); error != refresh.actionErrors.end(); ++error) {
    merged.insert(error.key(), error.value());
  }
  setActionErrors(merged);
  const ScanReport& report = refresh.report;
  setRefreshAnswer(true, std::nullopt);
  setRepositories(report.repositories);

  try {
    const Configuration seen = configuration_;
    const ConfigurationUpdate update = saveChange(
        [&report](Configuration configuration) {
          reconcileRepositories(configuration, report.repositories, report.errors.isEmpty());
          return configuration;
        },
        false);
    // The file held changes this refresh did not see: one more follows.
    if (update.before != seen) rescan();
  } catch (const std::exception& error) {
    setErrorMessage(errorDescription(error));
    setStale(true);
    return;
  }
  setScanIssues(report.errors, report.warnings.value_or(QList<ScanIssue>()));
  setStale(!report.errors.isEmpty());
  setLastScan(QDateTime::currentDateTime());
  // A refusal that came after this refresh started says why a change did not
  // take; this refresh knows nothing of it.
  const bool refusalIsNewer = refusalShown_ && errorMessage_ == refusalShown_->first &&
                              number <= refusalShown_->second;
  if (!refusalIsNewer) {
    refusalShown_.reset();
    setErrorMessage(std::nullopt);
  }
}

void AppModel::setRefreshAnswer(bool reportIsCurrent, const std::optional<QString>& refusal) {
  reportIsCurrent_ = reportIsCurrent;
  refreshRefusal_ = refusal;
  strayEntries_.reset();
}

void AppModel::endRefresh() {
  setBusy(false, false);
  publish(hasRefreshed_, true, &AppModel::hasRefreshedChanged);
  // May start the action that waited, which makes the follow-up wait for it.
  refreshActions_.finish();
  if (needsRescan_) rescan();
  finishQuitWhenIdle();
}

}  // namespace orvane
