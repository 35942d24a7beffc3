#include "app/platform/tray_icon.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

#include "app/platform/shown_tool_tip.h"

namespace orvane {

namespace {
constexpr int kAvailabilityCheckMilliseconds = 5000;
}  // namespace

TrayIcon::~TrayIcon() = default;

SystemTrayIcon::SystemTrayIcon(QObject* parent)
    : TrayIcon(parent),
      menu_(std::make_unique<QMenu>()),
      icon_(std::make_unique<QSystemTrayIcon>()),
      available_(QSystemTrayIcon::isSystemTrayAvailable()) {
  connect(menu_->addAction(tr("Open")), &QAction::triggered, this, &TrayIcon::openRequested);
  connect(menu_->addAction(tr("Quit")), &QAction::triggered, this, &TrayIcon::quitRequested);
  icon_->setContextMenu(menu_.get());
  connect(icon_.get(), &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            // A plain or double click opens the menu; the context click
            // shows the icon's own menu.
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
              emit activated();
            }
          });
  connect(&availability_, &QTimer::timeout, this, &SystemTrayIcon::checkAvailability);
  availability_.start(kAvailabilityCheckMilliseconds);
}

SystemTrayIcon::~SystemTrayIcon() = default;

void SystemTrayIcon::setIcon(const QIcon& icon) { icon_->setIcon(icon); }

void SystemTrayIcon::setToolTip(const QString& text) {
  const QString before = icon_->toolTip();
  icon_->setToolTip(text);
  // In a tray that embeds its icons the icon is a widget of Qt's, which
  // draws its tip; one on screen now is over that widget, under the pointer.
  if (QWidget* icon = QApplication::widgetAt(QCursor::pos()); icon && icon->toolTip() == text) {
    refreshShownToolTip(*icon, before);
  }
}

void SystemTrayIcon::show() { icon_->show(); }

QRect SystemTrayIcon::geometry() const { return icon_->geometry(); }

void SystemTrayIcon::checkAvailability() {
  const bool available = QSystemTrayIcon::isSystemTrayAvailable();
  if (available == available_) return;
  available_ = available;
  // A tray that comes back shows the icon again.
  if (available) icon_->show();
  emit availabilityChanged(available);
}

}  // namespace orvane
