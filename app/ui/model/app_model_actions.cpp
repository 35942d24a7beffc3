// Action requests, confirmation and running one action through the engine.

#include <QPointer>

#include <utility>

#include "app/core/configuration/repository_entries.h"
#include "app/core/engine_client/error_description.h"
#include "app/ui/model/app_model.h"

namespace orvane {

namespace {

/// The verbs a row offers as its one-click action; a request for one of them
/// stands only while it still is the row's action.
bool isPrimaryVerb(const QString& verb) {
  return verb == QLatin1String("push") || verb == QLatin1String("pull") ||
         verb == QLatin1String("publish");
}

/// Whether the user confirms before the action runs.
bool needsConfirmation(const ActionPrompt& prompt, const SafetySettings& settings) {
  if (prompt.requiresTypedName()) return true;
  if (prompt.verb == QLatin1String("publish") && settings.publish == PublishPolicy::Ask) {
    return true;
  }
  return prompt.verb == QLatin1String("cleanup") || prompt.verb == QLatin1String("prune-worktrees");
}

std::optional<Repository> rowWithKey(const QList<Repository>& rows, const QString& key) {
  for (const Repository& row : rows) {
    if (row.id() == key) return row;
  }
  return std::nullopt;
}

}  // namespace

SafetySettings AppModel::safety(const Repository& repository) const {
  return repository.settings(configuration_);
}

void AppModel::activate(const Repository& repository) {
  const std::optional<QString> verb = repository.primaryAction(repository.settings(configuration_));
  if (verb) request(*verb, repository);
}

void AppModel::request(const QString& verb, const Repository& repository,
                       const std::optional<CleanupCandidate>& candidate, bool inSettings) {
  QPointer<AppModel> model(this);
  const QString key = repository.id();
  // Runs now, or after the running refresh against the rows it brought.
  refreshActions_.submit([model, verb, key, candidate, inSettings] {
    if (!model) return;
    const std::optional<Repository> current = rowWithKey(model->repositories_, key);
    if (!current) return;
    if (isPrimaryVerb(verb) &&
        current->primaryAction(current->settings(model->configuration_)) != verb) {
      return;
    }
    model->requestCurrent(verb, *current, candidate, inSettings);
  });
}

void AppModel::requestCurrent(const QString& verb, const Repository& repository,
                              const std::optional<CleanupCandidate>& candidate, bool inSettings) {
  if (!hasAcceptedAgreement_ || isBusy_ || isStale_ || quitting_) return;
  const ActionPrompt prompt{verb, repository, candidate};
  if (needsConfirmation(prompt, repository.settings(configuration_))) {
    if (inSettings) {
      setSettingsActionPrompt(prompt);
    } else {
      setActionPrompt(prompt);
    }
    return;
  }
  perform(verb, repository, std::nullopt, false, std::nullopt);
}

void AppModel::confirmAction(const ActionPrompt& shown, const QString& typedName,
                             bool alwaysPublish) {
  // A copy: the sheet passes the bound prompt itself, which is cleared below.
  const ActionPrompt prompt = shown;
  if (isBusy_ || isStale_) return;
  const bool typed = prompt.requiresTypedName();
  // Exact: no trimming, case counts, as the engine compares it.
  if (typed && typedName != prompt.repository.name) return;
  if (alwaysPublish) {
    try {
      // The action refreshes once it has run.
      saveChange(
          [repoPath = prompt.repository.repoPath](Configuration configuration) {
            SafetySettings entry = overrideOf(configuration.repoSafety, repoPath);
            entry.publish = PublishPolicy::Always;
            setOverride(configuration.repoSafety, repoPath, entry);
            return configuration;
          },
          false);
    } catch (const std::exception& error) {
      setErrorMessage(errorDescription(error));
      return;
    }
  }
  dismissActionPrompt();
  const std::optional<CleanupCandidate>& candidate = prompt.candidate;
  perform(prompt.verb, prompt.repository, typed ? std::optional(typedName) : std::nullopt,
          prompt.verb == QLatin1String("publish"),
          candidate && candidate->dirty ? std::optional(candidate->token) : std::nullopt);
}

void AppModel::dismissActionPrompt() {
  setActionPrompt(std::nullopt);
  setSettingsActionPrompt(std::nullopt);
}

void AppModel::requestCleanup(const CleanupCandidate& candidate) {
  pendingCleanup_ = candidate;
  // The confirmation can open only once the cleanup sheet has gone.
  setCleanupSelection(std::nullopt);
}

void AppModel::presentCleanup() {
  if (!pendingCleanup_) return;
  const CleanupCandidate candidate = *std::exchange(pendingCleanup_, std::nullopt);
  const std::optional<Repository> row = rowWithKey(repositories_, candidate.id());
  if (row) request(QStringLiteral("cleanup"), *row, candidate);
}

void AppModel::perform(const QString& verb, const Repository& repository,
                       const std::optional<QString>& confirmation, bool approvePublish,
                       const std::optional<QString>& discardToken) {
  if (!hasAcceptedAgreement_ || isBusy_ || isStale_ || quitting_) return;
  const QString key = repository.id();
  setBusy(true, false);
  ActionErrors errors = actionErrors_;
  errors.remove(key);
  setActionErrors(errors);
  const EngineClient client = client_;
  runInBackground<EngineActionOutcome>(
      this,
      [client, verb, repository, confirmation, approvePublish, discardToken] {
        return client.act(verb, repository, confirmation, approvePublish, discardToken, false);
      },
      [this, key](const BackgroundOutcome<EngineActionOutcome>& outcome) {
        finishAction(key, outcome);
      });
}

void AppModel::finishAction(const QString& key,
                            const BackgroundOutcome<EngineActionOutcome>& outcome) {
  try {
    const EngineActionOutcome& done = outcome.get();
    saveChange([&done](const Configuration& configuration) { return done.applying(configuration); },
               false);  // the rescan below follows
  } catch (const std::exception& error) {
    // The action's own failure, or the failed write of what it changed.
    ActionErrors errors = actionErrors_;
    errors.insert(key, errorDescription(error));
    setActionErrors(errors);
  }
  setBusy(false, false);
  rescan();
  finishQuitWhenIdle();
}

}  // namespace orvane
