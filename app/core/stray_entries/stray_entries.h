#pragma once

// Entries of config.json that the settings would not show otherwise: a
// safety override or a production entry of a repository that was deleted,
// moved out of the watched folders or made unreadable, and overrides that
// name one repository twice. The entries of an excluded repository are not
// among them: they protect it again once it is watched again. The engine resolves every entry at each run and
// refuses the run for some of them, so they are listed by their text, to be
// removed one by one.

#include <QList>
#include <QString>
#include <QStringList>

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
/// order) of `configuration` that name none of the `reported` repository
/// paths, nor a repository that an exclusion keeps out of the scan while a
/// watched folder reaches one of its worktrees.
QList<StrayEntry> strayEntries(const Configuration& configuration, const QStringList& reported);

/// The entries of `configuration` that the engine's refusal `message` comes
/// from: the one it names as written; for two overrides of one repository,
/// every override that shares its repository with another; or the one
/// naming the repository of the folder git could not enter. Empty when the
/// refusal names none.
QList<StrayEntry> refusedEntries(const Configuration& configuration, const QString& message);

/// `configuration` without the entry written as `entry.text`; any other
/// entry of the same repository stays.
Configuration withoutEntry(Configuration configuration, const StrayEntry& entry);

/// The refusal `message` followed by which entries it comes from (several:
/// overrides of one repository) and what can be done about them in
/// Settings; `message` alone when there are none.
QString refusalNamingEntries(const QString& message, const QList<StrayEntry>& entries);

}  // namespace orvane
