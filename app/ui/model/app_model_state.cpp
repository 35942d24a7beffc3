// Assignments of the model's published fields, each announced by its signal.

#include "app/ui/model/app_model.h"

namespace orvane {
void AppModel::setErrorMessage(const std::optional<QString>& message) {
  publish(errorMessage_, message, &AppModel::errorMessageChanged);
}

void AppModel::setActionPrompt(const std::optional<ActionPrompt>& prompt) {
  publish(actionPrompt_, prompt, &AppModel::actionPromptChanged);
  // Comes after the assignment, so that the held action is judged against the prompt that is shown
  // now.
  releaseHeldConfirmation();
}

void AppModel::setSettingsActionPrompt(const std::optional<ActionPrompt>& prompt) {
  publish(settingsActionPrompt_, prompt, &AppModel::settingsActionPromptChanged);
  releaseHeldConfirmation();
}

// Leaves a held action alone while it is unconfirmed or its prompt is still shown.
void AppModel::releaseHeldConfirmation() {
  // A confirmation waiting for the refresh is taken back with its sheet.
  if (!heldAction_ || !heldAction_->confirmed) return;
  if (isShown(heldAction_->promptID())) return;
  // Withdrawn as well as cleared: otherwise the end of the refresh could still start an action
  // whose prompt the user has closed.
  refreshActions_.withdraw();
  setHeldAction(std::nullopt);
}

void AppModel::setCleanupSelection(const std::optional<QString>& repoPath) {
  publish(cleanupSelection_, repoPath, &AppModel::cleanupSelectionChanged);
}

void AppModel::setConfiguration(const Configuration& configuration) {
  publish(configuration_, configuration, &AppModel::configurationChanged, strayEntries_);
}

void AppModel::setRepositories(const QList<Repository>& repositories) {
  publish(repositories_, repositories, &AppModel::repositoriesChanged, cleanupRepositories_,
          strayEntries_);
}

// Both lists are compared because the joined one can't show an issue that changed sides: errors
// [A] with warnings [B] and errors [A, B] with no warnings both join to [A, B].
void AppModel::setScanIssues(const QList<ScanIssue>& errors, const QList<ScanIssue>& warnings) {
  const QList<ScanIssue> issues = errors + warnings;
  if (issues == scanIssues_ && errors == scanErrors_) return;
  // Both fields are set before the one signal, so its observers never see new issues beside old
  // errors.
  scanIssues_ = issues;
  scanErrors_ = errors;
  emit scanIssuesChanged();
}

void AppModel::setActionErrors(const ActionErrors& errors) {
  publish(actionErrors_, errors, &AppModel::actionErrorsChanged);
}

// Both flags are assigned before either signal goes out, so an observer of isBusyChanged already
// reads the matching isRefreshing_. The comparisons must come first, while the old values are
// still there.
void AppModel::setBusy(bool busy, bool refreshing) {
  const bool busyChanged = isBusy_ != busy;
  const bool refreshingChanged = isRefreshing_ != refreshing;
  isBusy_ = busy;
  isRefreshing_ = refreshing;
  if (busyChanged) emit isBusyChanged();
  if (refreshingChanged) emit isRefreshingChanged();
}

void AppModel::setStale(bool stale) { publish(isStale_, stale, &AppModel::isStaleChanged); }

void AppModel::setCheckingSettings(bool checking) {
  publish(isCheckingSettings_, checking, &AppModel::isCheckingSettingsChanged);
}

void AppModel::setConfigurationLoaded(bool loaded) {
  publish(configurationLoaded_, loaded, &AppModel::configurationLoadedChanged);
}

void AppModel::setLastScan(const std::optional<QDateTime>& time) {
  publish(lastScan_, time, &AppModel::lastScanChanged);
}

void AppModel::setCleanupCandidates(const QList<CleanupCandidate>& candidates) {
  publish(cleanupCandidates_, candidates, &AppModel::cleanupCandidatesChanged,
          cleanupRepositories_);
}

void AppModel::setHasAcceptedAgreement(bool accepted) {
  publish(hasAcceptedAgreement_, accepted, &AppModel::hasAcceptedAgreementChanged);
}

void AppModel::setAgreementDocument(const std::optional<AgreementDocument>& document) {
  publish(agreementDocument_, document, &AppModel::agreementDocumentChanged);
}

void AppModel::setAgreementError(const std::optional<QString>& error) {
  publish(agreementError_, error, &AppModel::agreementErrorChanged);
}

// Announces even an equal list, so a caller that wants no needless signal compares beforehand, as
// cancelDiscovery() does by size. updateSelection() doesn't come through here: it edits one
// element in place and emits the same signal itself.
void AppModel::setRepositorySelections(const QList<RepositorySelection>& selections) {
  repositorySelections_ = selections;
  emit repositorySelectionsChanged();
}

void AppModel::setAdditionMessage(const std::optional<QString>& message) {
  publish(additionMessage_, message, &AppModel::additionMessageChanged);
}

void AppModel::setHeldAction(const std::optional<HeldAction>& held) {
  publish(heldAction_, held, &AppModel::heldActionChanged);
}

}  // namespace orvane
