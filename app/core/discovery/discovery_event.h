#pragma once

#include <optional>

#include "app/core/discovery/discovered_repository.h"
#include "app/core/scan/scan_report.h"

namespace orvane {

class JsonReader;

/// One line of a folder search: a found repository, an unreadable path, or
/// the done line that ends a complete search.
struct DiscoveryEvent {
  std::optional<DiscoveredRepository> repository;
  std::optional<ScanIssue> issue;
  std::optional<bool> done;

  bool operator==(const DiscoveryEvent&) const = default;

  /// Every key optional, null is absent; throws DecodingError.
  static DiscoveryEvent fromJson(const JsonReader& object);
};

}  // namespace orvane
