#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "app/core/scan/cleanup_candidate.h"
#include "app/core/scan/scan_report.h"

namespace orvane {

/// The result of one refresh (EngineClient::refresh), applied by the model.
struct WorkspaceRefresh {
  /// The last scan: the second when an automatic cleanup succeeded.
  ScanReport report;
  /// Cleanup candidates less those removed automatically; empty when the
  /// first scan reported errors.
  QList<CleanupCandidate> candidates;
  /// Failures of cleanup lists and automatic cleanups, by branch key.
  QMap<QString, QString> actionErrors;

  bool operator==(const WorkspaceRefresh&) const = default;
};

}  // namespace orvane
