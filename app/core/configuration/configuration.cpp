/*
 * Turns the configuration's JSON into a Configuration and back, and layers the safety settings for
 * one repository path. When reading, an absent list becomes an empty one and an absent interval
 * the default. Writing builds the whole document from the fields, so nothing of the JSON that was
 * read carries over except through them.
 */
#include "app/core/configuration/configuration.h"

#include "app/core/foundation/json_reader.h"

namespace orvane {

namespace {

// Matches the default of intervalSeconds in the header. The two have to change together, or a
// missing file and a file without this key would give different intervals.
constexpr qint64 kDefaultIntervalSeconds = 60;

nlohmann::json toJsonList(const QStringList& texts) {
  // Starting from array() writes an empty list as [] and not as null.
  nlohmann::json list = nlohmann::json::array();
  for (const QString& text : texts) list.push_back(text.toStdString());
  return list;
}

// An absent key and 0 both give 60, 1 stays 1, and -5 throws with the path of the key.
qint64 readInterval(const JsonReader& object) {
  const char* key = "interval_seconds";
  const std::optional<qint64> interval = object.optionalInt64(key);
  if (!interval || *interval == 0) return kDefaultIntervalSeconds;
  if (*interval < 0) {
    throw DecodingError(object.pathOf(key), QStringLiteral("interval_seconds must be positive"));
  }
  return *interval;
}

}  // namespace

SafetySettings Configuration::safety(const QString& path) const {
  SafetySettings settings = SafetySettings::safe().overlay(safetyDefaults);
  // The lookup is by exact text, and a path without an entry keeps the settings built so far.
  const auto entry = repoSafety.constFind(path);
  if (entry != repoSafety.constEnd()) settings = settings.overlay(*entry);
  return settings;
}

Configuration Configuration::fromJson(const nlohmann::json& document) {
  // These are the same seven keys that are read below and written by toJson(); a new key belongs
  // in all three places.
  const JsonReader object(document);
  object.refuseCaseVariants({"watched_folders", "excluded_repos", "production_repos", "safety_defaults",
                             "repo_safety", "repository_order", "interval_seconds"});
  Configuration configuration;
  // The reading order decides which of several bad keys is reported.
  configuration.watchedFolders = object.optionalStringList("watched_folders").value_or(QStringList());
  configuration.excludedRepos = object.optionalStringList("excluded_repos").value_or(QStringList());
  configuration.productionRepos =
      object.optionalStringList("production_repos").value_or(QStringList());
  if (const auto defaults = object.optionalObject("safety_defaults")) {
    configuration.safetyDefaults = SafetySettings::fromJson(*defaults);
  }
  if (const auto overrides = object.optionalObject("repo_safety")) {
    for (const auto& [path, settings] : overrides->members(&SafetySettings::fromJson)) {
      configuration.repoSafety.insert(path, settings);
    }
  }
  configuration.repositoryOrder =
      object.optionalStringList("repository_order").value_or(QStringList());
  // Comes last, so a negative interval is reported only when the keys above were read without
  // error.
  configuration.intervalSeconds = readInterval(object);
  return configuration;
}

nlohmann::json Configuration::toJson() const {
  // Starting from object() writes an empty map as {} and not as null.
  nlohmann::json overrides = nlohmann::json::object();
  for (auto entry = repoSafety.constBegin(); entry != repoSafety.constEnd(); ++entry) {
    overrides[entry.key().toStdString()] = entry.value().toJson();
  }
  return nlohmann::json{
      {"watched_folders", toJsonList(watchedFolders)},
      {"excluded_repos", toJsonList(excludedRepos)},
      {"production_repos", toJsonList(productionRepos)},
      {"interval_seconds", intervalSeconds},
      {"safety_defaults", safetyDefaults.toJson()},
      {"repo_safety", overrides},
      {"repository_order", toJsonList(repositoryOrder)},
  };
}

}  // namespace orvane
