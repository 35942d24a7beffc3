// Action requests, confirmation and running one action through the engine.

#include <QPointer>

#include <utility>

#include "app/core/configuration/repository_entries.h"
#include "app/core/foundation/error_description.h"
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
  const QString key = repository.id();
  // A confirmation opens at once on the rows on show, so the click shows
  // its answer now; only the confirmed action waits for the refresh.
  if (refreshActions_.isRefreshing() && hasAcceptedAgreement_ && !actionsBlocked() &&
      !quitting_) {
    if (const std::optional<Repository> current = rowCallingFor(verb, key)) {
      if (const std::optional<ActionPrompt> prompt = promptFor(verb, *current, candidate)) {
        showPrompt(*prompt, inSettings);
        return;
      }
    }
  }
  QPointer<AppModel> model(this);
  // Runs now, or after the running refresh against the rows it brought.
  submitAction({verb, key, false}, [model, verb, key, candidate, inSettings] {
    if (!model) return;
    const std::optional<Repository> current = model->rowCallingFor(verb, key);
    if (!current) return;
    model->requestCurrent(verb, *current, candidate, inSettings);
  });
}

void AppModel::submitAction(const HeldAction& held, std::function<void()> step) {
  if (!refreshActions_.isRefreshing()) {
    refreshActions_.submit(std::move(step));
    return;
  }
  QPointer<AppModel> model(this);
  const bool kept = refreshActions_.submit([model, step = std::move(step)] {
    if (model) model->setHeldAction(std::nullopt);
    step();
  });
  // A dropped one changes nothing: the controls that could send it look disabled meanwhile.
  if (kept) setHeldAction(held);
}

std::optional<Repository> AppModel::rowCallingFor(const QString& verb, const QString& key) const {
  const std::optional<Repository> current = rowWithKey(repositories_, key);
  // A push, pull or publish only while it is still the row's own action.
  if (!current ||
      (isPrimaryVerb(verb) && current->primaryAction(current->settings(configuration_)) != verb)) {
    return std::nullopt;
  }
  return current;
}

std::optional<ActionPrompt> AppModel::promptNow(const ActionPrompt& prompt) const {
  const std::optional<Repository> row = rowCallingFor(prompt.verb, prompt.repository.id());
  if (!row) return std::nullopt;
  // Records pruned meanwhile, or that git can no longer prune, leave nothing to confirm.
  if (prompt.verb == QLatin1String("prune-worktrees") && !row->canPruneWorktrees()) {
    return std::nullopt;
  }
  if (!prompt.candidate) return ActionPrompt{prompt.verb, *row, std::nullopt};
  for (const CleanupCandidate& candidate : cleanupCandidates_) {
    if (candidate.id() == prompt.candidate->id()) return ActionPrompt{prompt.verb, *row, candidate};
  }
  return std::nullopt;
}

std::optional<ActionPrompt> AppModel::promptFor(
    const QString& verb, const Repository& repository,
    const std::optional<CleanupCandidate>& candidate) const {
  const ActionPrompt prompt{verb, repository, candidate};
  if (!needsConfirmation(prompt, repository.settings(configuration_))) return std::nullopt;
  return prompt;
}

void AppModel::showPrompt(const ActionPrompt& prompt, bool inSettings) {
  if (inSettings) {
    setSettingsActionPrompt(prompt);
  } else {
    setActionPrompt(prompt);
  }
}

bool AppModel::isShown(const QString& promptID) const {
  return (actionPrompt_ && actionPrompt_->id() == promptID) ||
         (settingsActionPrompt_ && settingsActionPrompt_->id() == promptID);
}

void AppModel::requestCurrent(const QString& verb, const Repository& repository,
                              const std::optional<CleanupCandidate>& candidate, bool inSettings) {
  if (!hasAcceptedAgreement_ || isBusy_ || isStale_ || quitting_) return;
  if (const std::optional<ActionPrompt> prompt = promptFor(verb, repository, candidate)) {
    showPrompt(*prompt, inSettings);
    return;
  }
  perform(verb, repository, std::nullopt, false, std::nullopt);
}

void AppModel::confirmAction(const ActionPrompt& shown, const QString& typedName,
                             bool alwaysPublish) {
  // A copy: the sheet passes the bound prompt itself, which is cleared below.
  const ActionPrompt prompt = shown;
  if (actionsBlocked()) return;
  const bool typed = prompt.requiresTypedName();
  // Exact: no trimming, case counts, as the engine compares it.
  if (typed && typedName != prompt.repository.name) return;
  if (isBusy_) {
    // A refresh runs: the confirmation is carried out once it ends, while
    // the prompt is still on show and the rows it brought still call for it.
    QPointer<AppModel> model(this);
    submitAction({prompt.verb, prompt.repository.id(), true},
                 [model, prompt, typedName, alwaysPublish] {
                   if (!model || !model->isShown(prompt.id())) return;
                   const std::optional<ActionPrompt> now = model->promptNow(prompt);
                   if (!now) {
                     model->dismissActionPrompt();
                     return;
                   }
                   // What was confirmed is not what the rows call for now (a
                   // production repository, another prune token): ask anew.
                   if (*now != prompt && model->promptFor(now->verb, now->repository,
                                                          now->candidate)) {
                     model->showPrompt(*now, model->settingsActionPrompt_ == prompt);
                     return;
                   }
                   model->confirmAction(*now, typedName, alwaysPublish);
                 });
    return;
  }
  if (alwaysPublish) {
    // The choice is an override like any other, so the engine looks at it
    // first; the action goes on once it is written, with the prompt still up.
    saveChecked(
        [repoPath = prompt.repository.repoPath](Configuration configuration) {
          SafetySettings entry = overrideOf(configuration.repoSafety, repoPath);
          entry.publish = PublishPolicy::Always;
          setOverride(configuration.repoSafety, repoPath, entry);
          return configuration;
        },
        [this, prompt, typedName](const ConfigurationChange& change) {
          try {
            // Without a refresh of its own: the action's end rescans anyway.
            saveChange(change, false);
          } catch (const std::exception& error) {
            setErrorMessage(errorDescription(error));
            return;
          }
          if (isShown(prompt.id())) confirmAction(prompt, typedName, false);
        });
    return;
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
      [this, verb, key](const BackgroundOutcome<EngineActionOutcome>& outcome) {
        finishAction(verb, key, outcome);
      });
}

void AppModel::finishAction(const QString& verb, const QString& key,
                            const BackgroundOutcome<EngineActionOutcome>& outcome) {
  std::optional<QString> failure;
  try {
    const EngineActionOutcome& done = outcome.get();
    saveChange([&done](const Configuration& configuration) { return done.applying(configuration); },
               false);  // the rescan below follows
  } catch (const std::exception& error) {
    // The action's own failure, or the failed write of what it changed.
    failure = errorDescription(error);
    ActionErrors errors = actionErrors_;
    errors.insert(key, *failure);
    setActionErrors(errors);
  }
  setBusy(false, false);
  emit actionFinished(verb, key, failure);
  rescan();
  finishQuitWhenIdle();
}

}  // namespace orvane
