#pragma once

#include <QString>

#include "app/platform/update_framework.h"

namespace orvane {

/// The update framework of a build that has no update feed: it starts, it can
/// never check (so "Check for Updates…" stays disabled), and it keeps the
/// automatic-check setting in a settings file of its own, so the user's
/// choice survives a restart.
class NoUpdateFramework final : public UpdateFramework {
  Q_OBJECT

 public:
  /// `settingsPath` is the INI file holding the automatic-check setting.
  explicit NoUpdateFramework(QString settingsPath, QObject* parent = nullptr);

  /// <XDG config folder>/Orvane/updates.ini.
  static QString defaultSettingsPath();

  std::optional<QString> startUpdater() override;
  void checkForUpdates() override;
  bool canCheckForUpdates() const override;
  bool automaticallyChecksForUpdates() const override;
  void setAutomaticallyChecksForUpdates(bool value) override;

 private:
  QString settingsPath_;
};

}  // namespace orvane
