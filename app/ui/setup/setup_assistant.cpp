#include "app/ui/setup/setup_assistant.h"

#include <QWidget>

#include "app/core/discovery/repository_name_search.h"
#include "app/ui/application/orvane_app.h"
#include "app/ui/model/background_task.h"
#include "app/ui/setup/live_onboarding_host.h"
#include "app/ui/setup/onboarding_review_runner.h"
#include "app/ui/setup/onboarding_window.h"
#include "app/ui/application/window_presenter.h"

namespace orvane {

SetupAssistant::SetupAssistant(OrvaneApp& app, std::shared_ptr<WindowPresenter> presenter,
                               QObject* parent)
    : QObject(parent),
      app_(app),
      presenter_(std::move(presenter)),
      reviews_(std::make_unique<OnboardingReviewRunner>(app.model(), [&app] { app.openSettings(); })) {
  connect(&app_.model(), &AppModel::hasAcceptedAgreementChanged, this,
          &SetupAssistant::openWhenReady);
  connect(&app_.model(), &AppModel::configurationLoadedChanged, this,
          &SetupAssistant::openWhenReady);
  connect(&app_.model(), &AppModel::hasRefreshedChanged, this, &SetupAssistant::openWhenReady);
  // The done step shows what the repairs it asked for came to.
  connect(reviews_.get(), &OnboardingReviewRunner::reviewEnded, this,
          [this](const OnboardingReview& review, const std::optional<QString>& failure) {
            if (coordinator_) coordinator_->repairEnded(review, failure);
          });
  openWhenReady();
}

SetupAssistant::~SetupAssistant() = default;

void SetupAssistant::bringUp() {
  if (window_) {
    front();
    return;
  }
  if (!closed_) return;
  closed_ = false;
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
  window_->show();
  window_->raise();
  window_->activateWindow();
  presenter_->activateApplication();
}

void SetupAssistant::closed() {
  // Gone once the signal's handlers are done; the reviews asked for run on.
  closed_ = true;
  if (window_) window_.release()->deleteLater();
  if (coordinator_) coordinator_.release()->deleteLater();
}

}  // namespace orvane
