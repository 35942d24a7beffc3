#include "tests/engine/git_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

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

// For the git the fixture itself runs to build a test's repositories: no
// file is synced to the disk, and no commit, fetch or push starts git's
// housekeeping in processes of its own. git hands these on to the git it
// starts (a push's receiving end among them); the engine's own calls keep
// the settings of the test's files.
const std::vector<std::string> kFixtureGitOptions = {"-c", "core.fsync=none", "-c", "maintenance.auto=false",
                                                     "-c", "receive.autogc=false"};

// Gives every folder under `folder` (not through links) its owner's full
// permissions, so that all of it can be removed, whatever a test left.
void makeRemovable(const fs::path& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
  if ((info.st_mode & S_IRWXU) != S_IRWXU) ::chmod(folder.c_str(), (info.st_mode & 07777) | S_IRWXU);
  std::error_code failed;
  for (fs::directory_iterator entry(folder, failed), end; !failed && entry != end; entry.increment(failed)) {
    makeRemovable(entry->path());
  }
}

// Removes `path` and everything in it as far as it can, never throwing.
void removeEverything(const fs::path& path) {
  // Most tests leave nothing locked: the permissions are walked only when
  // the plain removal is refused.
  std::error_code failed;
  fs::remove_all(path, failed);
  if (!failed) return;
  makeRemovable(path);
  fs::remove_all(path, failed);
}

// One folder for the whole test program. Each test has a folder of its own,
// made fresh in the same place inside it, one test after another, so that a
// workspace built by one test can be copied for the next with every absolute
// path in its files still right.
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
  // What an earlier test left here, even what could not be removed, is moved
  // out of the way first.
  std::error_code failed;
  if (fs::exists(fs::symlink_status(path_, failed))) {
    static int setAside = 0;
    const std::string aside = path_ + ".left-" + std::to_string(++setAside);
    removeEverything(::rename(path_.c_str(), aside.c_str()) == 0 ? aside : path_);
  }
  fs::create_directories(path_);
}

TempFolder::~TempFolder() { removeEverything(path_); }

std::string readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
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
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) removeEverything(entry.path());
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
  std::vector<std::string> quick = kFixtureGitOptions;
  quick.insert(quick.end(), args.begin(), args.end());
  Result<std::string> result = runner.run(Deadline::after(kRunDeadline), dir, quick);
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
