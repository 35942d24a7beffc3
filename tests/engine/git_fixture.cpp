#include "tests/engine/git_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "engine/canonical_path.h"

namespace orvane::engine::testing {

namespace fs = std::filesystem;

namespace {

std::string inheritedPath() {
  const char* path = ::getenv("PATH");
  return path ? path : "/usr/bin:/bin";
}

std::vector<std::string> isolatedEnvironment(const std::string& home) {
  return {
      "PATH=" + inheritedPath(),
      "HOME=" + home,
      "XDG_CONFIG_HOME=" + home + "/.config",
      "GIT_CONFIG_NOSYSTEM=1",
      "LC_ALL=C",
  };
}

// One folder for the whole test program. Each test works in the same place
// inside it, one after another, so that a workspace built by one test can be
// copied for the next with every absolute path in its files still right.
const std::string& programFolder() {
  static const TempFolder folder;
  // Passable, not readable: tests that run a scan as another user open their
  // own folder inside to it.
  static const int passable = ::chmod(folder.path().c_str(), 0711);
  (void)passable;
  return folder.path();
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "orvane-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::TempFolder(std::string path) : path_(std::move(path)) {
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

GitFixture::GitFixture()
    : temp(programFolder() + "/test"),
      root(canonical(temp.path()).value()),
      home(root + "/home"),
      runner(isolatedEnvironment(home)) {
  fs::create_directories(home);
  writeFile(home + "/.gitconfig",
            "[user]\n\tname = Orvane Test\n\temail = test@orvane.invalid\n"
            "[init]\n\tdefaultBranch = main\n"
            "[protocol \"file\"]\n\tallow = always\n");
}

bool GitFixture::buildOnce(const std::string& name, const std::function<void()>& build) {
  const fs::path kept = programFolder() + "/built/" + name;
  constexpr auto everything = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
  if (fs::exists(kept)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
    fs::copy(kept, root, everything);
    return false;
  }
  build();
  // A workspace built with a failure is no start for the next test.
  if (HasFailure()) return true;
  fs::create_directories(kept);
  fs::copy(root, kept, everything);
  return true;
}

std::string GitFixture::path(const std::string& relative) const { return root + "/" + relative; }

std::vector<std::string> GitFixture::environment() const { return isolatedEnvironment(home); }

std::string GitFixture::git(const std::string& dir, const std::vector<std::string>& args) {
  Result<std::string> result = runner.run(Deadline::after(kRunDeadline), dir, args);
  if (!result) {
    std::string command = "git";
    for (const std::string& arg : args) command += " " + arg;
    ADD_FAILURE() << command << " in " << dir << ": " << result.error().message;
    return "";
  }
  return *result;
}

void GitFixture::writeFile(const std::string& file, const std::string& content) {
  fs::create_directories(fs::path(file).parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

void GitFixture::writeScript(const std::string& file, const std::string& body) {
  writeFile(file, "#!/bin/sh\n" + body + "\n");
  fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
}

std::string GitFixture::makeRepo(const std::string& relative) {
  const std::string repo = path(relative);
  fs::create_directories(repo);
  git(repo, {"init", "-q"});
  commitFile(repo, "README", "hello\n", "Initial commit");
  return repo;
}

std::string GitFixture::makeBare(const std::string& relative) {
  const std::string bare = path(relative);
  fs::create_directories(bare);
  git(bare, {"init", "-q", "--bare"});
  return bare;
}

std::string GitFixture::makeClone(const std::string& remote, const std::string& relative) {
  const std::string clone = path(relative);
  git(root, {"clone", "-q", remote, clone});
  return clone;
}

std::string GitFixture::commitFile(const std::string& repo, const std::string& file,
                                   const std::string& content, const std::string& message) {
  writeFile(repo + "/" + file, content);
  git(repo, {"add", "--", file});
  git(repo, {"commit", "-q", "-m", message});
  return git(repo, {"rev-parse", "HEAD"});
}

Engine GitFixture::makeEngine() {
  Engine engine;
  engine.ctx = Deadline::after(kRunDeadline);
  engine.runner = &runner;
  return engine;
}

}  // namespace orvane::engine::testing
