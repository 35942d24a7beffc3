#pragma once

// A repository that a setup search found, and a folder it could not read.

#include <QString>

#include <nlohmann/json.hpp>

#include "app/core/scan/scan_report.h"

namespace orvane {

class JsonReader;

struct OnboardingRepository {
  /// The repository's identity in setup: the text the settings use for it
  /// in their watched set, exclusions, order and policies.
  QString id;
  /// The repository's folder; finishing adds it to the watched folders.
  QString path;
  QString name;

  bool operator==(const OnboardingRepository&) const = default;

  /// Requires "id", "path" and "name" as strings; throws DecodingError.
  static OnboardingRepository fromJson(const JsonReader& object);
  /// "id", "path", "name", in this order.
  nlohmann::ordered_json toJson() const;
};

/// A folder that could not be read: the very shape of the engine's scan issue.
using OnboardingIssue = ScanIssue;

/// "path", then "error".
nlohmann::ordered_json issueToJson(const OnboardingIssue& issue);

}  // namespace orvane
