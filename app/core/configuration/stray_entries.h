#pragma once

// Entries of config.json that name no repository the scan reports: a safety
// override or a production entry of a repository that was deleted, moved out
// of the watched folders or made unreadable. The engine resolves every such
// entry at each run and refuses the run when it cannot, and nothing else in
// the settings shows them, so they are listed by their text to be removed.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/core/configuration/configuration.h"

namespace orvane {

struct StrayEntry {
  enum class Kind { Override, Production };
  Kind kind = Kind::Override;
  /// The entry as written in the file: an override's key, a production path.
  QString text;

  bool operator==(const StrayEntry&) const = default;
};

/// The overrides (in key order) and then the production entries (in file
/// order) of `configuration` that name none of the `reported` repository paths.
QList<StrayEntry> strayEntries(const Configuration& configuration, const QStringList& reported);

/// The entry of `configuration` that the engine's refusal `message` is about:
/// the one it names as written, or the one naming the repository of the
/// folder git could not enter. None when the refusal names no entry.
std::optional<StrayEntry> refusedEntry(const Configuration& configuration, const QString& message);

/// `configuration` without the entry: every entry of its kind that names the
/// same repository goes, as the engine takes them for one.
Configuration withoutEntry(Configuration configuration, const StrayEntry& entry);

/// The refusal `message` followed by which entry it comes from and where it can be removed.
QString refusalNamingEntry(const QString& message, const StrayEntry& entry);

}  // namespace orvane
