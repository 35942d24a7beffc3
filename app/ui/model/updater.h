#pragma once

// The one object of the application that talks to the update framework. It
// starts the framework only once the agreement is accepted, mirrors the
// framework's two observable values for the views, and passes the check and
// the automatic-check setting through.

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "app/platform/update_framework.h"

namespace orvane {

class Updater : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
  Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates NOTIFY
                 automaticallyChecksForUpdatesChanged)
  Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY errorMessageChanged)

 public:
  /// Takes the framework's controller, not started, and reads both mirrors
  /// from it at once. Without a controller (a screenshot model) the check is
  /// drawn as possible and every operation does nothing.
  explicit Updater(std::unique_ptr<UpdateFramework> controller, QObject* parent = nullptr);
  ~Updater() override;

  /// Starts the framework once; a failure goes to errorMessage and a later
  /// call tries again.
  void start();
  void checkForUpdates();
  /// The mirror follows only when the framework reports the change.
  void setAutomaticallyChecksForUpdates(bool value);

  bool canCheckForUpdates() const { return canCheckForUpdates_; }
  bool automaticallyChecksForUpdates() const { return automaticallyChecksForUpdates_; }
  /// The text of the last failed start; cleared by a successful one.
  const std::optional<QString>& errorMessage() const { return errorMessage_; }
  /// The controller, for the menu's own "Check for Updates…"; null without one.
  UpdateFramework* controller() const { return controller_.get(); }

 signals:
  void canCheckForUpdatesChanged();
  void automaticallyChecksForUpdatesChanged();
  void errorMessageChanged();

 private:
  void setCanCheckForUpdates(bool value);
  void setAutomaticallyChecksForUpdatesMirror(bool value);
  void setErrorMessage(std::optional<QString> message);

  std::unique_ptr<UpdateFramework> controller_;
  bool canCheckForUpdates_ = false;
  bool automaticallyChecksForUpdates_ = false;
  std::optional<QString> errorMessage_;
  bool started_ = false;
};

}  // namespace orvane
