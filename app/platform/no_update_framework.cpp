#include "app/platform/no_update_framework.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace orvane {
namespace {

const QString automaticCheckKey = QStringLiteral("automaticallyChecksForUpdates");

}  // namespace

NoUpdateFramework::NoUpdateFramework(QString settingsPath, QObject* parent)
    : UpdateFramework(parent), settingsPath_(std::move(settingsPath)) {}

QString NoUpdateFramework::defaultSettingsPath() {
  // GenericConfigLocation honours XDG_CONFIG_HOME.
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(config).filePath(QStringLiteral("Orvane/updates.ini"));
}

std::optional<QString> NoUpdateFramework::startUpdater() { return std::nullopt; }

void NoUpdateFramework::checkForUpdates() {}

bool NoUpdateFramework::canCheckForUpdates() const { return false; }

bool NoUpdateFramework::automaticallyChecksForUpdates() const {
  return QSettings(settingsPath_, QSettings::IniFormat).value(automaticCheckKey, false).toBool();
}

void NoUpdateFramework::setAutomaticallyChecksForUpdates(bool value) {
  {
    QSettings settings(settingsPath_, QSettings::IniFormat);
    settings.setValue(automaticCheckKey, value);
    settings.sync();
  }
  // Announces what a fresh read finds, so a write that failed shows the
  // setting still in force.
  emit automaticallyChecksForUpdatesChanged(automaticallyChecksForUpdates());
}

}  // namespace orvane
