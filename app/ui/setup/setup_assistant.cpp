/*
 * Opens the setup window once the model is ready, keeps it with its coordinator and lets both go
 * when the coordinator reports closing. Model signals lead to openWhenReady(), which has
 * repositories named in the background and passes the names to open(). Repairs run in reviews_,
 * which outlives the window, and their results reach the coordinator while there is one. The
 * model's settings prompt is shown as a sheet over the setup window, or left to the settings
 * window once that is gone.
 */
#include "app/ui/setup/setup_assistant.h"

#include <QWidget>

#include "app/core/discovery/repository_name_search.h"
#include "app/ui/application/orvane_app.h"
#include "app/ui/menu/action_confirmation.h"
#include "app/ui/model/background_task.h"
#include "app/ui/setup/live_onboarding_host.h"
#include "app/ui/setup/onboarding_review_runner.h"
#include "app/ui/setup/onboarding_window.h"
#include "app/ui/application/window_presenter.h"
#include "app/ui/window_front.h"

namespace orvane {

SetupAssistant::SetupAssistant(OrvaneApp& app, std::shared_ptr<WindowPresenter> presenter,
                               QObject* parent)
    : QObject(parent),
      app_(app),
      presenter_(std::move(presenter)),
      reviews_(std::make_unique<OnboardingReviewRunner>(app.model(),
                                                        [this] { showConfirmation(); })) {
  // Whichever of the three conditions comes true last has to start the opening, so each of them
  // tries.
  connect(&app_.model(), &AppModel::hasAcceptedAgreementChanged, this,
          &SetupAssistant::openWhenReady);
  connect(&app_.model(), &AppModel::configurationLoadedChanged, this,
          &SetupAssistant::openWhenReady);
  connect(&app_.model(), &AppModel::hasRefreshedChanged, this, &SetupAssistant::openWhenReady);
  // The done step shows what the repairs it asked for came to.
  connect(reviews_.get(), &OnboardingReviewRunner::reviewEnded, this,
          [this](const OnboardingReview& review, const std::optional<QString>& failure) {
            // A repair can end after setup was closed, when there is no coordinator to tell.
            if (coordinator_) coordinator_->repairEnded(review, failure);
          });
  connect(reviews_.get(), &OnboardingReviewRunner::reviewUnavailable, this,
          [this](const OnboardingReview& review) {
            if (coordinator_) coordinator_->repairUnavailable(review);
          });
  connect(&app_.model(), &AppModel::settingsActionPromptChanged, this,
          &SetupAssistant::followConfirmation);
  // The conditions may hold already, and then no signal would come.
  openWhenReady();
}

SetupAssistant::~SetupAssistant() {
  // Hands the prompt back to the settings window, as the sheet is about to go with its parent
  // window.
  if (confirmation_) app_.leaveSettingsPrompt(false);
}

void SetupAssistant::bringUp() {
  if (window_) {
    front();
    return;
  }
  // Neither open nor closed means still waiting, and then a signal or the background answer opens
  // it.
  if (!closed_) return;
  closed_ = false;
  // Still set from the last opening; left so, it would stop openWhenReady() at its first check.
  opening_ = false;
  openWhenReady();
}

void SetupAssistant::openWhenReady() {
  AppModel& model = app_.model();
  // Setup starts from what the engine watches, which the first refresh tells.
  if (opening_ || !presenter_ || !model.hasAcceptedAgreement() || !model.configurationLoaded() ||
      !model.hasRefreshed()) {
    return;
  }
  // Set before the work starts, so a signal arriving meanwhile does not start a second opening. It
  // stays set after closing too, so only bringUp() can reopen setup.
  opening_ = true;
  runInBackground<QStringList>(
      this,
      [configuration = model.configuration(), scanned = scannedRepositories(model),
       client = model.client()] {
        return engineNamesOfEntries(configuration, scanned, askingEngine(client));
      },
      [this](const BackgroundOutcome<QStringList>& named) {
        // A question that failed names nothing: git's files and the scan still do.
        QStringList names;
        try {
          names = named.get();
        } catch (const std::exception&) {
        }
        open(names);
      });
}

void SetupAssistant::open(const QStringList& engineNamedRepositories) {
  AppModel& model = app_.model();
  // Made before the window, which keeps a reference to it.
  coordinator_ = makeLiveOnboarding(
      model, *presenter_,
      {.openMenu =
           [this] {
             if (!app_.menuWindow() || !app_.menuWindow()->isVisible()) app_.toggleMenu();
           },
       .reviewRepairs = [this](const QList<OnboardingReview>& reviews) { reviews_->run(reviews); },
       .engineNamedRepositories = engineNamedRepositories});
  window_ = std::make_unique<OnboardingWindow>(*coordinator_);
  connect(coordinator_.get(), &OnboardingCoordinator::closed, this, &SetupAssistant::closed);
  front();
}

void SetupAssistant::front() {
  bringToFront(*window_);
  presenter_->activateApplication();
}

void SetupAssistant::showConfirmation() {
  // Once the setup window is gone, the settings window shows the prompt.
  if (!window_) {
    app_.openSettings();
    return;
  }
  front();
  // Without this flag followConfirmation() returns at once, so prompts not raised by a repair get
  // no sheet here.
  confirming_ = true;
  followConfirmation();
}

void SetupAssistant::followConfirmation() {
  if (!confirming_) return;
  const std::optional<ActionPrompt>& prompt = app_.model().settingsActionPrompt();
  // A different prompt, also one that changed, replaces the sheet; none closes it.
  if (confirmation_ && (!prompt || confirmation_->prompt() != *prompt)) {
    // The sheet's finished handler clears the model's prompt. It is cut off first, so the old
    // sheet cannot clear the prompt that replaced it.
    confirmation_->disconnect(this);
    confirmation_->hide();
    confirmation_->deleteLater();
    setConfirmation(nullptr);
  }
  if (!prompt || !window_) {
    // With no prompt left this round is over, and later prompts get no sheet until
    // showConfirmation() runs again.
    confirming_ = bool(prompt);
    return;
  }
  // The sheet already shows an equal prompt.
  if (confirmation_) return;
  auto* confirmation = new ActionConfirmation(app_.model(), *prompt, window_.get());
  confirmation->setWindowModality(Qt::WindowModal);
  // Ended by any means: the prompt is no longer pending.
  connect(confirmation, &QDialog::finished, this,
          [this] { app_.model().setSettingsActionPrompt(std::nullopt); });
  setConfirmation(confirmation);
  confirmation->show();
}

// Replacing a sheet passes through none, so the application hears false and then true.
void SetupAssistant::setConfirmation(ActionConfirmation* confirmation) {
  if (confirmation_ == confirmation) return;
  confirmation_ = confirmation;
  app_.leaveSettingsPrompt(confirmation != nullptr);
}

void SetupAssistant::closed() {
  // Gone once the signal's handlers are done; the reviews asked for run on.
  closed_ = true;
  confirming_ = false;
  // The prompt stays pending; the settings window shows it from now on.
  if (confirmation_) {
    // Cut off so that the sheet, going with its window, does not clear the prompt.
    confirmation_->disconnect(this);
    confirmation_ = nullptr;
    if (app_.model().settingsActionPrompt()) app_.openSettings();
    app_.leaveSettingsPrompt(false);
  }
  // Deleted later because this runs inside the coordinator's own signal. The window is queued
  // first, so it goes before the coordinator it refers to.
  if (window_) window_.release()->deleteLater();
  if (coordinator_) coordinator_.release()->deleteLater();
}

}  // namespace orvane
