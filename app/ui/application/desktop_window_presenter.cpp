#include "app/ui/application/desktop_window_presenter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>

#include "app/ui/screen_fit.h"
#include "app/ui/window_front.h"

namespace orvane {
namespace {

// The desktop's own dialogs choose one folder at a time; Qt's dialog lets
// its views select several.
QFileDialog* folderPanel(const QString& message) {
  auto* panel = new QFileDialog(nullptr, message);
  panel->setAttribute(Qt::WA_DeleteOnClose);
  panel->setFileMode(QFileDialog::Directory);
  panel->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  for (QAbstractItemView* view : panel->findChildren<QAbstractItemView*>()) {
    if (view->objectName() == QLatin1String("listView") ||
        view->objectName() == QLatin1String("treeView")) {
      view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
  }
  return panel;
}

}  // namespace

DesktopWindowPresenter::DesktopWindowPresenter(std::function<void()> quit, UrlOpener openUrl)
    : quit_(std::move(quit)),
      openUrl_(openUrl ? std::move(openUrl) : UrlOpener(&QDesktopServices::openUrl)) {}

DesktopWindowPresenter::~DesktopWindowPresenter() { delete agreementWindow_; }

void DesktopWindowPresenter::openAgreementWindow(AppModel& model) {
  delete agreementWindow_;
  // Titled and resizable, without close or minimise buttons: the window
  // goes away only by agreeing or quitting.
  auto* window = new AgreementView(model, openUrl_);
  window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  window->setObjectName(QStringLiteral("agreementWindow"));
  window->setWindowTitle(QObject::tr("orvane Agreement"));
  // Centred on its screen as it opens.
  window->resize(640, 560);
  QObject::connect(window, &AgreementView::quitRequested, window, [this] { quit_(); });
  agreementWindow_ = window;
  bringToFront(*window);
}

void DesktopWindowPresenter::frontAgreementWindow() {
  if (agreementWindow_) bringToFront(*agreementWindow_);
}

void DesktopWindowPresenter::closeAgreementWindow() {
  if (!agreementWindow_) return;
  // Accepting runs inside the window's own button handler: delete it later.
  agreementWindow_->close();
  agreementWindow_->deleteLater();
  agreementWindow_ = nullptr;
}

void DesktopWindowPresenter::activateApplication() {
  QWidget* target = agreementWindow_;
  if (!target || !target->isVisible()) target = QApplication::activeWindow();
  if (target) bringToFront(*target);
}

void DesktopWindowPresenter::chooseFolders(
    const QString& message, std::function<void(std::optional<QStringList>)> done) {
  QFileDialog* panel = folderPanel(message);
  QObject::connect(panel, &QFileDialog::finished, panel, [panel, done](int result) {
    if (result == QDialog::Accepted) {
      done(panel->selectedFiles());
    } else {
      done(std::nullopt);
    }
  });
  fitOnScreen(*panel);
  panel->open();
}

void DesktopWindowPresenter::openFolder(const QString& path) {
  openUrl_(QUrl::fromLocalFile(path));
}

}  // namespace orvane
