#pragma once

// The screen on which the user reads and accepts the end-user agreement. It
// shows what the model publishes and calls only acceptAgreement; Quit is
// handed to whoever hosts the view.

#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace orvane {

class AppModel;

class AgreementView : public QWidget {
  Q_OBJECT

 public:
  explicit AgreementView(AppModel& model, QWidget* parent = nullptr);

 signals:
  /// "Quit" was pressed: the host ends the application.
  void quitRequested();

 protected:
  /// Return and Enter press "Agree", while it is enabled.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showDocument();
  void showState();

  AppModel& model_;
  QWidget* documentFrame_;
  QTextBrowser* document_;
  QLabel* error_;
  QPushButton* agree_;
};

}  // namespace orvane
