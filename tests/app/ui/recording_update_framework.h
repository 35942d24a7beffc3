#pragma once

#include <QList>
#include <QStringList>

#include "app/platform/update_framework.h"

namespace orvane::testing {

/// An update framework that records what it is asked and announces changes
/// only when the test says so, as a real framework reports them later.
class RecordingUpdateFramework : public UpdateFramework {
 public:
  std::optional<QString> startUpdater() override {
    ++starts;
    if (startFailures.isEmpty()) return std::nullopt;
    return startFailures.takeFirst();
  }
  void checkForUpdates() override { ++checks; }
  bool canCheckForUpdates() const override { return canCheck; }
  bool automaticallyChecksForUpdates() const override { return automatic; }
  void setAutomaticallyChecksForUpdates(bool value) override { writes.append(value); }

  void announceCanCheck(bool value) {
    canCheck = value;
    emit canCheckForUpdatesChanged(value);
  }
  void announceAutomatic(bool value) {
    automatic = value;
    emit automaticallyChecksForUpdatesChanged(value);
  }

  int starts = 0;
  int checks = 0;
  QList<bool> writes;
  /// Messages of the next failed starts, in order; a start succeeds once empty.
  QStringList startFailures;
  bool canCheck = false;
  bool automatic = false;
};

}  // namespace orvane::testing
