/*
 * Decodes the answer of a scan from JSON, handing each list element to the decoder of its own
 * type.
 */
#include "app/core/scan/scan_report.h"

#include "app/core/foundation/json_reader.h"

namespace orvane {

ScanIssue ScanIssue::fromJson(const JsonReader& object) {
  ScanIssue issue;
  issue.path = object.requiredString("path");
  issue.error = object.requiredString("error");
  return issue;
}

ScanReport ScanReport::fromJson(const JsonReader& object) {
  ScanReport report;
  report.repositories = object.requiredList("repositories", &Repository::fromJson);
  report.errors = object.requiredList("errors", &ScanIssue::fromJson);
  // Unlike the other two lists, this key may be absent.
  report.warnings = object.optionalList("warnings", &ScanIssue::fromJson);
  return report;
}

}  // namespace orvane
