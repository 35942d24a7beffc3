#pragma once

// The setup host over the running application.

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

#include "app/ui/setup/onboarding_coordinator.h"

namespace orvane {

class AppModel;
class WindowPresenter;

struct LiveOnboardingOptions {
  /// Opens the application's menu; none leaves the done step without it.
  std::function<void()> openMenu;
  /// Runs the repairs requested during setup once it is saved.
  std::function<void(const QList<OnboardingReview>&)> reviewRepairs;
  /// Repository paths the engine gave entries of the configuration that
  /// neither its scan nor git's files name; setup matches entries with these
  /// as with the scanned repositories, but takes only the scanned ones for
  /// watched.
  QStringList engineNamedRepositories;
};

/// The repository paths of `model`'s last scan, each once, in report order.
QStringList scannedRepositories(const AppModel& model);
/// The repositories of `model`'s last scan as setup lists them: each by its
/// repository path, in report order.
QList<OnboardingRepository> watchedRepositories(const AppModel& model);

/// A setup over `model`'s configuration as it is now: folder searches and
/// inspections through its engine client, inspections and review answers
/// under the settings the setup would save, the finish merged into the
/// configuration current at saving, checked by the engine and written
/// through the model, and `presenter`'s folder panel and file browser. The
/// model and the presenter outlive it.
std::unique_ptr<OnboardingCoordinator> makeLiveOnboarding(AppModel& model,
                                                          WindowPresenter& presenter,
                                                          LiveOnboardingOptions options = {});

}  // namespace orvane
