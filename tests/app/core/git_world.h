#pragma once

// A private world for tests against the real engine: a temporary folder with
// its own home and git configuration, real repositories and bare remotes in
// it, and an engine client over a configuration file there.

#include <QString>
#include <QStringList>

#include "app/core/configuration/configuration.h"
#include "app/core/engine_client/engine_client.h"
#include "tests/app/core/temp_folder.h"

namespace orvane::testing {

class GitWorld {
 public:
  GitWorld();

  QString path(const QString& relative) const { return folder.filePath(relative); }
  /// Runs git in `dir`; a failure fails the test. Returns the trimmed output.
  QString git(const QString& dir, const QStringList& arguments) const;
  /// An empty bare repository at `relative`.
  QString makeBare(const QString& relative) const;
  /// A clone of `remote` at `relative` whose "main" has one commit, pushed.
  QString makeClone(const QString& remote, const QString& relative) const;
  /// A repository at `relative` with one commit on "main" and no remote.
  QString makeRepo(const QString& relative) const;
  /// Writes `file` in `repo` and commits it.
  void commitFile(const QString& repo, const QString& file, const QString& message) const;

  /// Saves `configuration` where the client's engine reads it.
  void save(const Configuration& configuration) const;
  /// A client of the built engine with this world's environment.
  EngineClient client() const;

  TempFolder folder;
  QString home;
  QString configPath;
  Environment environment;
};

}  // namespace orvane::testing
