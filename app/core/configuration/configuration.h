#pragma once

// Everything the user configures, as one value; on disk it is config.json,
// which the engine reads at every run. The application writes it, and so
// does the user, by hand, beside the running application: what the file
// holds wins over what the application read before.

#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include "app/core/configuration/safety_settings.h"

namespace orvane {

struct Configuration {
  /// Absolute folder paths whose repositories are scanned.
  QStringList watchedFolders;
  /// Repository paths (`repoPath`) the user chose not to watch.
  QStringList excludedRepos;
  /// Paths of production repositories: their actions need the typed name.
  QStringList productionRepos;
  /// Seconds between automatic rescans; not clamped here.
  qint64 intervalSeconds = 60;
  /// The user's defaults, laid over the built-in settings.
  SafetySettings safetyDefaults;
  /// Per-repository overrides keyed by repository path; a key may name the
  /// repository another way (repository_entries.h reads them by repository).
  QMap<QString, SafetySettings> repoSafety;
  /// Repository paths in display order.
  QStringList repositoryOrder;

  Configuration() = default;
  /// The three given fields as given, every other at its default.
  Configuration(QStringList watchedFolders, QStringList productionRepos, qint64 intervalSeconds)
      : watchedFolders(std::move(watchedFolders)),
        productionRepos(std::move(productionRepos)),
        intervalSeconds(intervalSeconds) {}

  bool operator==(const Configuration&) const = default;

  /// The settings the configuration alone gives the repository at `path`:
  /// built-in values, then the defaults, then the entry keyed exactly `path`.
  SafetySettings safety(const QString& path) const;

  /// Lenient: every key optional, null is absent, unknown keys ignored; the
  /// first bad key, in reading order, throws DecodingError.
  static Configuration fromJson(const nlohmann::json& document);
  /// All seven keys, every time; only the keys the engine knows.
  nlohmann::json toJson() const;
};

}  // namespace orvane
