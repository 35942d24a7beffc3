#pragma once

// One real repository of each layout the engine reports, with the path a
// user writes for it and the repo_path the engine reports for it.

#include <QList>
#include <QString>

#include "tests/app/core/git_world.h"

namespace orvane::testing {

/// A path a user writes into config.json, and the repo_path the engine
/// reports for its repository.
struct Layout {
  const char* what;
  QString entry;
  QString repoPath;
  bool settledByFiles;  // an ordinary ".git" folder, which git's files settle
};

/// One repository of each layout under `ws` in `world`.
QList<Layout> layouts(const GitWorld& world);

}  // namespace orvane::testing
