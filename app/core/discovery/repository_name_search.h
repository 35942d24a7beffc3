#pragma once

// Asking the engine for the names of repositories that neither a scan nor
// git's files name (a separate or bare git folder, a submodule, an excluded
// repository): a folder search of the repository's own folder, whose first
// answer is the name the engine reports it under.

#include <QStringList>

#include "app/core/discovery/repository_names.h"

namespace orvane {

struct Configuration;
struct EngineClient;

/// Asks the engine through `client`: a folder search of `folder` alone,
/// stopped at its first answer, which is the folder's own repository when it
/// has one. Blocks until the engine has gone; a failed search names nothing.
RepositoryNames::Question askingEngine(const EngineClient& client);

/// The names `ask` gives the repositories that entries of `configuration`
/// (exclusions, production entries, override keys) name where neither
/// `reported` nor git's files tell the name: an excluded repository is in no
/// scan, and a separate or bare git folder's name only the engine knows.
/// Blocks for one question per such repository.
QStringList engineNamesOfEntries(const Configuration& configuration, const QStringList& reported,
                                 const RepositoryNames::Question& ask);

}  // namespace orvane
