#pragma once

// The screen on which the user reads and accepts the end-user agreement. It
// shows what the model publishes and calls only acceptAgreement; Quit is
// handed to whoever hosts the view.

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace orvane {

class AppModel;

class AgreementView : public QWidget {
  Q_OBJECT

 public:
  /// Hands an address to the desktop.
  using UrlOpener = std::function<bool(const QUrl&)>;

  /// `openUrl` defaults to QDesktopServices::openUrl.
  explicit AgreementView(AppModel& model, UrlOpener openUrl = {}, QWidget* parent = nullptr);

  /// Copies the bundled agreement text `resource` to
  /// ${XDG_CACHE_HOME:-~/.cache}/Orvane/EULA.md, replacing an earlier copy,
  /// so a desktop viewer can open it; none when it cannot be copied.
  static std::optional<QString> localAgreementCopy(const QString& resource);

 signals:
  /// "Quit" was pressed: the host ends the application.
  void quitRequested();

 protected:
  /// Return and Enter press "Agree", while it is enabled.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showDocument();
  void showState();
  /// "View online": the agreement's web page, or, in a build that names
  /// none, the bundled text in the desktop's viewer.
  void openOnline();

  AppModel& model_;
  UrlOpener openUrl_;
  QWidget* documentFrame_;
  QTextBrowser* document_;
  QLabel* error_;
  QPushButton* agree_;
};

}  // namespace orvane
