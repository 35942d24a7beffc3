/*
 * Reads and writes a found repository as JSON and writes a folder issue. The ordered object keeps
 * keys as they are inserted, so the order of the assignments is the order in the output.
 */
#include "app/core/setup/onboarding_repository.h"

#include "app/core/foundation/json_reader.h"

namespace orvane {

// The members are read from top to bottom, so with several missing the error is about the first of
// them.
OnboardingRepository OnboardingRepository::fromJson(const JsonReader& object) {
  return OnboardingRepository{
      .id = object.requiredString("id"),
      .path = object.requiredString("path"),
      .name = object.requiredString("name"),
  };
}

nlohmann::ordered_json OnboardingRepository::toJson() const {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["id"] = id.toStdString();
  object["path"] = path.toStdString();
  object["name"] = name.toStdString();
  return object;
}

nlohmann::ordered_json issueToJson(const OnboardingIssue& issue) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["path"] = issue.path.toStdString();
  object["error"] = issue.error.toStdString();
  return object;
}

}  // namespace orvane
