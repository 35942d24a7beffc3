/*
 * Decodes one JSON object of a folder search; repository, issue and done are read independently,
 * so an event may carry several of them or none.
 */
#include "app/core/discovery/discovery_event.h"

#include "app/core/foundation/json_reader.h"

namespace orvane {

DiscoveryEvent DiscoveryEvent::fromJson(const JsonReader& object) {
  DiscoveryEvent event;
  if (auto repository = object.optionalObject("repository")) {
    event.repository = DiscoveredRepository::fromJson(*repository);
  }
  if (auto issue = object.optionalObject("issue")) event.issue = ScanIssue::fromJson(*issue);
  event.done = object.optionalBool("done");
  return event;
}

}  // namespace orvane
