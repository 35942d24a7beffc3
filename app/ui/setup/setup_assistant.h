#pragma once

// "orvane --setup": the setup assistant over the running application. It
// opens once the agreement is accepted, the configuration is loaded, the
// first refresh has ended and the engine has named the repositories of
// entries that neither the scan nor git's files name, and is gone once the
// user closes it, until setup is asked for again.

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace orvane {

class ActionConfirmation;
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

  /// Setup asked for again: fronts the window while it is open, and after the
  /// user closed it opens a new one once ready; while it waits to open, nothing.
  void bringUp();

  /// None before it opened and after it closed.
  OnboardingCoordinator* coordinator() const { return coordinator_.get(); }
  OnboardingWindow* window() const { return window_.get(); }

 private:
  void openWhenReady();
  void open(const QStringList& engineNamedRepositories);
  void closed();
  void front();
  /// Shows the repair on offer over the setup window while it is open, in
  /// the settings window after it closed.
  void showConfirmation();
  /// Keeps the sheet over the setup window on the model's settings prompt.
  void followConfirmation();
  /// The sheet over the setup window, or none; the settings window leaves the
  /// prompt to it while there is one.
  void setConfirmation(ActionConfirmation* confirmation);

  OrvaneApp& app_;
  std::shared_ptr<WindowPresenter> presenter_;
  std::unique_ptr<OnboardingReviewRunner> reviews_;
  std::unique_ptr<OnboardingCoordinator> coordinator_;
  std::unique_ptr<OnboardingWindow> window_;
  /// The repair on offer, over the setup window; a child of it.
  QPointer<ActionConfirmation> confirmation_;
  bool confirming_ = false;
  bool opening_ = false;
  bool closed_ = false;
};

}  // namespace orvane
