/*
 * Converts between JSON and the setup records: folder-search lines are only read, worktree
 * previews are read and written. A search line goes through DiscoveryEvent first and then gains
 * its progress; a preview handles its list through Record. Member names are spelled out separately
 * in fromJson and toJson, so a renamed one has to change in both.
 */
#include "app/core/setup/onboarding_wire_records.h"

#include "app/core/discovery/discovery_event.h"
#include "app/core/foundation/json_reader.h"

namespace orvane {

OnboardingDiscoveryWire OnboardingDiscoveryWire::fromJson(const JsonReader& object) {
  // The application's live search reads the same lines; setup adds progress.
  DiscoveryEvent event = DiscoveryEvent::fromJson(object);
  // Members are moved out of event, so it must not be relied on after this.
  OnboardingDiscoveryWire wire{
      .repository = std::move(event.repository),
      .issue = std::move(event.issue),
      .progress = std::nullopt,
      .done = event.done,
  };
  // Without progress the member stays empty, but a progress object must carry a path.
  if (auto progress = object.optionalObject("progress")) {
    wire.progress = Progress{.path = progress->requiredString("path")};
  }
  return wire;
}

OnboardingDiscoveryWire OnboardingDiscoveryWire::fromLine(QByteArrayView line) {
  // Kept in a named variable so that the document outlives the reader built on it.
  const nlohmann::json document = parseJson(line);
  return fromJson(JsonReader(document));
}

using Record = OnboardingWorktreeProblemsWire::Record;

Record Record::fromJson(const JsonReader& object) {
  return Record{
      .path = object.requiredString("path"),
      .head = object.requiredString("head"),
      .branch = object.optionalString("branch"),
      .missing = object.requiredBool("missing"),
      .prunable = object.requiredBool("prunable"),
      .locked = object.requiredBool("locked"),
      .isProtected = object.requiredBool("protected"),
      .hasSurvivingReference = object.requiredBool("has_surviving_reference"),
  };
}

nlohmann::ordered_json Record::toJson() const {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["path"] = path.toStdString();
  object["head"] = head.toStdString();
  // A missing branch is read back as no branch, so the record survives a round trip.
  if (branch) object["branch"] = branch->toStdString();
  object["missing"] = missing;
  object["prunable"] = prunable;
  object["locked"] = locked;
  object["protected"] = isProtected;
  object["has_surviving_reference"] = hasSurvivingReference;
  return object;
}

OnboardingWorktreeProblemsWire OnboardingWorktreeProblemsWire::fromJson(const JsonReader& object) {
  return OnboardingWorktreeProblemsWire{
      .repoPath = object.requiredString("repo_path"),
      .previewToken = object.requiredString("preview_token"),
      .expirationCutoff = object.requiredString("expiration_cutoff"),
      .records = object.requiredList("records", &Record::fromJson),
  };
}

nlohmann::ordered_json OnboardingWorktreeProblemsWire::toJson() const {
  // Made an array up front: a default JSON value is null, and a preview without records would be
  // written that way.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Record& record : records) list.push_back(record.toJson());
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  // ordered_json keeps insertion order, so the order of these assignments is the order written.
  object["records"] = std::move(list);
  object["repo_path"] = repoPath.toStdString();
  object["preview_token"] = previewToken.toStdString();
  object["expiration_cutoff"] = expirationCutoff.toStdString();
  return object;
}

}  // namespace orvane
