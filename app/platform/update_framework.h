#pragma once

// The software-update framework as the application sees it: one updater
// controller that owns its updater and the framework's own user interface.
// The application never shows update screens itself.

#include <QObject>
#include <QString>

#include <optional>

namespace orvane {

/// A controller is created not started and without delegates. Its two
/// observable values announce every change through their signals, on the
/// thread that made the change.
class UpdateFramework : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~UpdateFramework() override;

  /// Starts the updater. None on success; otherwise a message fit to show.
  virtual std::optional<QString> startUpdater() = 0;
  /// A user-initiated check under the framework's own user interface; the
  /// caller waits for nothing.
  virtual void checkForUpdates() = 0;

  /// True while a user-initiated check may be started.
  virtual bool canCheckForUpdates() const = 0;
  virtual bool automaticallyChecksForUpdates() const = 0;
  /// A write is reported back through automaticallyChecksForUpdatesChanged.
  virtual void setAutomaticallyChecksForUpdates(bool value) = 0;

 signals:
  void canCheckForUpdatesChanged(bool value);
  void automaticallyChecksForUpdatesChanged(bool value);
};

}  // namespace orvane
