#include "app/platform/tray_icon.h"

#include <QSystemTrayIcon>

namespace orvane {

TrayIcon::~TrayIcon() = default;

SystemTrayIcon::SystemTrayIcon(QObject* parent)
    : TrayIcon(parent), icon_(std::make_unique<QSystemTrayIcon>()) {
  connect(icon_.get(), &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            // A plain or double click opens the menu; the context click is
            // left to the tray, as there is no context menu.
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
              emit activated();
            }
          });
}

SystemTrayIcon::~SystemTrayIcon() = default;

void SystemTrayIcon::setIcon(const QIcon& icon) { icon_->setIcon(icon); }

void SystemTrayIcon::setToolTip(const QString& text) { icon_->setToolTip(text); }

void SystemTrayIcon::show() { icon_->show(); }

QRect SystemTrayIcon::geometry() const { return icon_->geometry(); }

}  // namespace orvane
