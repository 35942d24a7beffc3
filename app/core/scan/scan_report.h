#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "app/core/scan/repository.h"

namespace orvane {

class JsonReader;

/// One problem met while scanning or searching folders.
struct ScanIssue {
  QString path;
  QString error;

  bool operator==(const ScanIssue&) const = default;

  /// Requires "path" and "error"; throws DecodingError.
  static ScanIssue fromJson(const JsonReader& object);
};

/// The whole answer of one engine scan.
struct ScanReport {
  QList<Repository> repositories;
  /// Problems that make the scan incomplete.
  QList<ScanIssue> errors;
  /// Paths that could not be read for lack of permission; the scan stays valid.
  std::optional<QList<ScanIssue>> warnings;

  bool operator==(const ScanReport&) const = default;

  /// Requires "repositories" and "errors"; one bad element fails it all.
  static ScanReport fromJson(const JsonReader& object);
};

}  // namespace orvane
