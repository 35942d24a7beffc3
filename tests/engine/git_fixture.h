#pragma once

// A private world for one engine test: a temporary folder of its own (removed
// afterwards) holding a home folder with its own git configuration, and
// helpers to build repositories, remotes and clones in it with real git.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/process_git_runner.h"

namespace orvane::engine::testing {

/// A folder from mkdtemp, removed with everything in it on destruction, its
/// folders' permissions given back first; a removal that fails still throws
/// nothing.
class TempFolder {
 public:
  TempFolder();
  /// `path` itself, new: whatever was there is moved aside and removed.
  explicit TempFolder(std::string path);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// The whole of `file`, as GitFixture::writeFile wrote it; empty when it
/// cannot be read.
std::string readFile(const std::string& file);

class GitFixture : public ::testing::Test {
 protected:
  GitFixture();

  /// `relative` inside the temporary folder (which is canonical).
  std::string path(const std::string& relative) const;
  /// The environment of every git and engine process of the test: the
  /// inherited PATH, a private HOME, no system git configuration.
  std::vector<std::string> environment() const;

  /// Runs git in `dir` and returns its output; a failure fails the test.
  std::string git(const std::string& dir, const std::vector<std::string>& args);
  /// Writes `content` to `file` (absolute), creating its folders.
  void writeFile(const std::string& file, const std::string& content);
  /// Writes an executable shell script with `body` after its "#!/bin/sh" line.
  void writeScript(const std::string& file, const std::string& body);
  /// A repository at `relative` with one commit on "main".
  std::string makeRepo(const std::string& relative);
  /// An empty bare repository at `relative`.
  std::string makeBare(const std::string& relative);
  /// A clone of `remote` at `relative`.
  std::string makeClone(const std::string& remote, const std::string& relative);
  /// Writes `file` (relative to `repo`) and commits it; returns the commit's hash.
  std::string commitFile(const std::string& repo, const std::string& file,
                         const std::string& content, const std::string& message);
  /// Runs `build` in the first test of the program that asks for `name` and
  /// keeps what it made; each later test gets a copy in its own folder, at
  /// the same paths, instead. True when it built.
  bool buildOnce(const std::string& name, const std::function<void()>& build);

  /// An engine over this test's runner, with a fresh run deadline.
  Engine makeEngine();

  TempFolder temp;
  std::string root;  // canonical path of the temporary folder
  std::string home;
  ProcessGitRunner runner;
};

}  // namespace orvane::engine::testing
