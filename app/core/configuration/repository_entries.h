#pragma once

// Entries of config.json read and written by repository. The engine applies
// an override, a production entry or an exclusion to the whole repository
// that holds its path, however the path is spelled (a trailing "/", a
// subfolder, a linked worktree, a link), and refuses two overrides for one
// repository; so every writer finds the entries naming a repository with
// sameRepository(), and an override is rewritten under the repository path
// it has.

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/core/configuration/safety_settings.h"

namespace orvane {

using RepositoryOverrides = QMap<QString, SafetySettings>;

/// The key of `overrides` that names the repository holding `repository`:
/// the one spelled `repository`, else the first in key order (of two keys
/// for one repository, which the engine refuses); none when no key names it.
std::optional<QString> overrideKey(const RepositoryOverrides& overrides, const QString& repository);

/// The override in force for the repository holding `repository`, all unset when there is none.
SafetySettings overrideOf(const RepositoryOverrides& overrides, const QString& repository);

/// Replaces the key overrideKey() gives for the repository with `repository`,
/// holding `settings`; settings all unset remove that key. Another key of the
/// same repository stays as it is: its switches are the user's too.
void setOverride(RepositoryOverrides& overrides, const QString& repository,
                 const SafetySettings& settings);

/// Whether an entry of `entries` names the repository holding `repository`.
bool namesRepository(const QStringList& entries, const QString& repository);

/// Removes every entry naming the repository holding `repository`.
void removeRepository(QStringList& entries, const QString& repository);

}  // namespace orvane
