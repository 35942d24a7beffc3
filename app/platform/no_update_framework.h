#pragma once

#include <QString>

#include <functional>

#include "app/platform/update_framework.h"

namespace orvane {

/// The update framework of a build that has no update feed. Once started it
/// allows a check, which tells the user, truthfully, that this build has no
/// update to offer; it keeps the automatic-check setting in a settings file
/// of its own, so the user's choice survives a restart, but never checks by
/// itself.
class NoUpdateFramework final : public UpdateFramework {
  Q_OBJECT

 public:
  /// Shows the outcome of a check to the user without waiting for them;
  /// `done` runs once they have dismissed it.
  using Report = std::function<void(const QString& text, std::function<void()> done)>;

  /// `settingsPath` is the INI file holding the automatic-check setting;
  /// `report` defaults to a message box of its own.
  explicit NoUpdateFramework(QString settingsPath, Report report = {}, QObject* parent = nullptr);

  /// <XDG config folder>/Orvane/updates.ini.
  static QString defaultSettingsPath();
  /// What a check reports.
  static QString noUpdateText();

  std::optional<QString> startUpdater() override;
  /// Reports that no update is available; while that report is on show, no
  /// second check can start.
  void checkForUpdates() override;
  bool canCheckForUpdates() const override;
  bool automaticallyChecksForUpdates() const override;
  void setAutomaticallyChecksForUpdates(bool value) override;

 private:
  void setCanCheck(bool value);

  QString settingsPath_;
  Report report_;
  bool canCheck_ = false;
};

}  // namespace orvane
