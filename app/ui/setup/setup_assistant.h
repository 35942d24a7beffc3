#pragma once

// "orvane --setup": the setup assistant over the running application. It
// opens once the agreement is accepted, the configuration is loaded, the
// first refresh has ended and the engine has named the repositories of
// entries that neither the scan nor git's files name, and is gone for good
// once the user closes it.

#include <QObject>
#include <QStringList>

#include <memory>

namespace orvane {

class OnboardingCoordinator;
class OnboardingReviewRunner;
class OnboardingWindow;
class OrvaneApp;
class WindowPresenter;

class SetupAssistant : public QObject {
  Q_OBJECT

 public:
  SetupAssistant(OrvaneApp& app, std::shared_ptr<WindowPresenter> presenter,
                 QObject* parent = nullptr);
  ~SetupAssistant() override;

  /// None before it opened and after it closed.
  OnboardingCoordinator* coordinator() const { return coordinator_.get(); }
  OnboardingWindow* window() const { return window_.get(); }

 private:
  void openWhenReady();
  void open(const QStringList& engineNamedRepositories);
  void closed();

  OrvaneApp& app_;
  std::shared_ptr<WindowPresenter> presenter_;
  std::unique_ptr<OnboardingReviewRunner> reviews_;
  std::unique_ptr<OnboardingCoordinator> coordinator_;
  std::unique_ptr<OnboardingWindow> window_;
  bool opening_ = false;
};

}  // namespace orvane
