#pragma once

// The setup assistant's window: the five steps over the coordinator, one at
// a time, each redrawn whenever what it shows changes.

#include <QStackedWidget>
#include <QWidget>

namespace orvane {

class OnboardingCoordinator;
class OnboardingDoneView;
class OnboardingFindView;
class OnboardingProblemsView;
class OnboardingReviewView;
class OnboardingSafetyView;
class OnboardingSelectionStep;

class OnboardingWindow : public QWidget {
  Q_OBJECT

 public:
  /// Wide and tall enough for every step: at least 660 x 500.
  explicit OnboardingWindow(OnboardingCoordinator& coordinator, QWidget* parent = nullptr);
  ~OnboardingWindow() override;

  /// The step shown now.
  QWidget* currentStep() const { return steps_->currentWidget(); }

 protected:
  /// Closing the window ends the setup.
  void closeEvent(QCloseEvent* event) override;

 private:
  /// Shows the coordinator's step, drawn afresh.
  void showStep();
  /// Draws the step shown now over the coordinator's state.
  void redraw();
  void enableNavigation();

  OnboardingCoordinator& coordinator_;
  QStackedWidget* steps_;
  OnboardingFindView* findView_;
  OnboardingReviewView* chooseView_;
  OnboardingSelectionStep* find_;
  OnboardingSelectionStep* choose_;
  OnboardingSafetyView* safety_;
  OnboardingProblemsView* problems_;
  OnboardingDoneView* done_;
};

}  // namespace orvane
