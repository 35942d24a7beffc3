/*
 * Answers update checks with a fixed message and keeps the automatic-check setting in an INI file.
 * A flag guards the checks: it starts out false, `startUpdater` opens it, and a check closes it
 * until the report's `done` callback has run.
 */
#include "app/platform/no_update_framework.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>

namespace orvane {
namespace {

const QString automaticCheckKey = QStringLiteral("automaticallyChecksForUpdates");

// The framework's own window: not modal, so the caller waits for nothing.
void showMessageBox(const QString& text, std::function<void()> done) {
  auto* box = new QMessageBox(QMessageBox::Information, QObject::tr("Check for Updates"), text,
                              QMessageBox::Ok);
  // The box has no parent to free it, so it deletes itself when closed.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  QObject::connect(box, &QMessageBox::finished, box, [done = std::move(done)] { done(); });
  box->show();
  box->raise();
  box->activateWindow();
}

}  // namespace

// An empty `report` selects the message box, so `report_` can be called without a check.
NoUpdateFramework::NoUpdateFramework(QString settingsPath, Report report, QObject* parent)
    : UpdateFramework(parent),
      settingsPath_(std::move(settingsPath)),
      report_(report ? std::move(report) : Report(showMessageBox)) {}

QString NoUpdateFramework::defaultSettingsPath() {
  // GenericConfigLocation honours XDG_CONFIG_HOME.
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(config).filePath(QStringLiteral("Orvane/updates.ini"));
}

QString NoUpdateFramework::noUpdateText() {
  return tr("No update is available. This build of orvane has no update feed, so it never "
            "finds or installs updates; to update, install a newer build.");
}

std::optional<QString> NoUpdateFramework::startUpdater() {
  setCanCheck(true);
  return std::nullopt;
}

void NoUpdateFramework::checkForUpdates() {
  if (!canCheck_) return;
  // Closed before the report is made: a report may call `done` at once, and closing afterwards
  // would then block later checks for good.
  setCanCheck(false);
  // The report may be dismissed after this object is gone; the guarded pointer is null by then and
  // the callback does nothing.
  QPointer<NoUpdateFramework> alive(this);
  report_(noUpdateText(), [alive] {
    if (alive) alive->setCanCheck(true);
  });
}

bool NoUpdateFramework::canCheckForUpdates() const { return canCheck_; }

bool NoUpdateFramework::automaticallyChecksForUpdates() const {
  // A setting that was never stored reads as false.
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

void NoUpdateFramework::setCanCheck(bool value) {
  // Listeners hear of real changes only, and the new value is stored before the signal, so a slot
  // that asks `canCheckForUpdates` gets it.
  if (canCheck_ == value) return;
  canCheck_ = value;
  emit canCheckForUpdatesChanged(value);
}

}  // namespace orvane
