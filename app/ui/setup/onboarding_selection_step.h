#pragma once

// The find or the choose step as the setup window shows it: the step's
// screen over a divider and the footer that moves through the setup.

#include <QKeyEvent>
#include <QWidget>

#include <functional>

namespace orvane {

class OnboardingStepFooter;

class OnboardingSelectionStep : public QWidget {
  Q_OBJECT

 public:
  /// The footer holds "Cancel setup" (Escape), "Back" unless `back` is
  /// empty, and "Next" (Return) at the trailing edge. Takes `screen`.
  OnboardingSelectionStep(QWidget* screen, std::function<void()> back, std::function<void()> next,
                          std::function<void()> cancel, QWidget* parent = nullptr);

  QWidget* screen() const { return screen_; }
  /// Off while the setup is not being edited.
  void setNavigationEnabled(bool enabled);

  QSize sizeHint() const override { return {760, 600}; }
  QSize minimumSizeHint() const override { return {660, 500}; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* screen_;
  OnboardingStepFooter* footer_;
};

}  // namespace orvane
