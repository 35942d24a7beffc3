/*
 * Builds real git repositories in a temporary folder and hands out a client for the real engine
 * that works on them. Git and the engine get the same closed environment, so the settings of the
 * machine's user don't reach either. The repository helpers all go through git(), which records a
 * test failure when a command fails.
 */
#include "tests/app/core/git_world.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "app/core/configuration/configuration_store.h"

namespace orvane::testing {

GitWorld::GitWorld() : home(folder.filePath("home")), configPath(folder.filePath("app/config.json")) {
  environment = {{"PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin")},
                 {"HOME", home},
                 {"XDG_CONFIG_HOME", home + "/.config"},
                 {"GIT_CONFIG_NOSYSTEM", "1"},
                 {"LC_ALL", "C"}};
  // Commits need an identity, and the tests rely on new repositories starting on main.
  folder.write("home/.gitconfig",
               "[user]\n\tname = Orvane Test\n\temail = test@orvane.invalid\n"
               "[init]\n\tdefaultBranch = main\n"
               "[protocol \"file\"]\n\tallow = always\n");
  QDir().mkpath(path("tmp"));
}

QString GitWorld::git(const QString& dir, const QStringList& arguments) const {
  QProcess process;
  QProcessEnvironment env;
  for (auto it = environment.begin(); it != environment.end(); ++it) env.insert(it.key(), it.value());
  // Replaces the inherited environment entirely; a variable that isn't listed in the constructor
  // doesn't reach git.
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(dir);
  process.setProcessChannelMode(QProcess::MergedChannels);
  // Nothing synced to the disk and no housekeeping in processes of its own,
  // for the world's own git only (git hands these on to the git it starts).
  process.start("git", QStringList{"-c", "core.fsync=none", "-c", "maintenance.auto=false", "-c",
                                   "receive.autogc=false"} +
                           arguments);
  process.waitForFinished(-1);
  const QString output = QString::fromUtf8(process.readAll()).trimmed();
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    // Records the failure without stopping the test, so the output is returned even then. It
    // includes standard error, as the channels are merged.
    ADD_FAILURE() << "git " << arguments.join(' ').toStdString() << " in " << dir.toStdString()
                  << ": " << output.toStdString();
  }
  return output;
}

QString GitWorld::makeBare(const QString& relative) const {
  const QString bare = path(relative);
  QDir().mkpath(bare);
  git(bare, {"init", "-q", "--bare"});
  return bare;
}

QString GitWorld::makeRepo(const QString& relative) const {
  const QString repo = path(relative);
  QDir().mkpath(repo);
  git(repo, {"init", "-q"});
  commitFile(repo, "README", "Initial commit");
  return repo;
}

QString GitWorld::makeClone(const QString& remote, const QString& relative) const {
  const QString clone = path(relative);
  QDir().mkpath(QFileInfo(clone).path());
  git(folder.path(), {"clone", "-q", remote, clone});
  // A clone of an empty remote has no commit yet, so the branch is named here whatever the remote
  // calls its own.
  git(clone, {"checkout", "-q", "-B", "main"});
  commitFile(clone, "README", "Initial commit");
  git(clone, {"push", "-q", "-u", "origin", "main"});
  // Has to follow the push, which creates origin/main; an empty remote gave the clone no
  // origin/HEAD.
  git(clone, {"remote", "set-head", "origin", "main"});
  return clone;
}

void GitWorld::commitFile(const QString& repo, const QString& file, const QString& message) const {
  // The folder takes relative paths, while repo is absolute. The content comes from the message,
  // so repeating both file and message leaves nothing to commit.
  folder.write(QDir(folder.path()).relativeFilePath(repo + "/" + file), message.toUtf8() + "\n");
  git(repo, {"add", "--", file});
  git(repo, {"commit", "-q", "-m", message});
}

void GitWorld::save(const Configuration& configuration) const {
  ConfigurationStore(configPath).save(configuration);
}

EngineClient GitWorld::client() const {
  return EngineClient(ORVANE_ENGINE_PATH, configPath, environment, nullptr, path("tmp"));
}

}  // namespace orvane::testing
