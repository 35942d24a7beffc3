#include "app/ui/model/updater.h"

namespace orvane {

Updater::Updater(std::unique_ptr<UpdateFramework> controller, QObject* parent)
    : QObject(parent), controller_(std::move(controller)) {
  if (!controller_) {
    // Screenshots draw the menu's update button enabled.
    canCheckForUpdates_ = true;
    return;
  }
  // Connected with this object as context, so a change announced on another
  // thread is applied on the Updater's own.
  connect(controller_.get(), &UpdateFramework::canCheckForUpdatesChanged, this,
          &Updater::setCanCheckForUpdates);
  connect(controller_.get(), &UpdateFramework::automaticallyChecksForUpdatesChanged, this,
          &Updater::setAutomaticallyChecksForUpdatesMirror);
  canCheckForUpdates_ = controller_->canCheckForUpdates();
  automaticallyChecksForUpdates_ = controller_->automaticallyChecksForUpdates();
}

// The controller goes before the mirrors it announces into.
Updater::~Updater() { controller_.reset(); }

void Updater::start() {
  if (started_ || !controller_) return;
  if (auto failure = controller_->startUpdater()) {
    setErrorMessage(std::move(failure));
    return;
  }
  started_ = true;
  setErrorMessage(std::nullopt);
}

void Updater::checkForUpdates() {
  if (controller_) controller_->checkForUpdates();
}

void Updater::setAutomaticallyChecksForUpdates(bool value) {
  if (controller_) controller_->setAutomaticallyChecksForUpdates(value);
}

void Updater::setCanCheckForUpdates(bool value) {
  if (canCheckForUpdates_ == value) return;
  canCheckForUpdates_ = value;
  emit canCheckForUpdatesChanged();
}

void Updater::setAutomaticallyChecksForUpdatesMirror(bool value) {
  if (automaticallyChecksForUpdates_ == value) return;
  automaticallyChecksForUpdates_ = value;
  emit automaticallyChecksForUpdatesChanged();
}

void Updater::setErrorMessage(std::optional<QString> message) {
  if (errorMessage_ == message) return;
  errorMessage_ = std::move(message);
  emit errorMessageChanged();
}

}  // namespace orvane
