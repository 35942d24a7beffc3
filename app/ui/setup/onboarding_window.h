#pragma once

// The setup assistant's window. Until the five steps have views of their
// own it shows each step as plain text over the coordinator, with the
// step's navigation, so the whole setup can be run from it.

#include <QWidget>

namespace orvane {

class OnboardingCoordinator;

class OnboardingWindow : public QWidget {
  Q_OBJECT

 public:
  /// Wide and tall enough for every step: at least 660 x 500.
  explicit OnboardingWindow(OnboardingCoordinator& coordinator, QWidget* parent = nullptr);
  ~OnboardingWindow() override;

 protected:
  /// Closing the window ends the setup.
  void closeEvent(QCloseEvent* event) override;

 private:
  void present();

  struct Parts;
  OnboardingCoordinator& coordinator_;
  Parts* parts_;
};

}  // namespace orvane
