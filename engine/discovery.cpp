/*
 * Walks the watched folders depth first and streams the outcome as JSON lines. discover passes
 * each folder that Walk finds to a FoundRepositories object, whose report callback writes the
 * repository lines; problems from both go through one shared callback that writes issue lines. The
 * first write error is kept and silences every later line. The done line is written last, and only
 * if no write has failed and the deadline has not passed.
 */
#include "engine/discovery.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "engine/canonical_path.h"
#include "engine/folder_entries.h"
#include "engine/found_repositories.h"
#include "engine/json_writer.h"
#include "engine/report.h"
#include "engine/system_error.h"
#include "engine/worktree_paths.h"

namespace orvane::engine {

bool skipDiscoveryDirectory(std::string_view name) { return walk::skipsFolder(name); }

// A ".git" folder passes only if both it and its HEAD can be opened; a ".git" file is opened
// itself. Nothing is read, so the content is not judged.
MaybeError checkRepositoryMarkerAccess(const std::string& path) {
  std::string marker = joinPath(path, ".git");
  struct stat info {};
  if (stat(marker.c_str(), &info) != 0) return systemError("stat", marker, errno);
  if (S_ISDIR(info.st_mode)) {
    // Opening the folder is what reading it needs permission for.
    const int folder = open(marker.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return systemError("open", marker, errno);
    close(folder);
    marker = joinPath(marker, "HEAD");
  }
  // Non-blocking: a FIFO in place of the marker must not hold the walk past its deadline.
  int fd = open(marker.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return systemError("open", marker, errno);
  close(fd);
  return std::nullopt;
}

namespace {

// A set, non-empty HOME wins over the user database; the result is empty when neither gives a
// folder.
std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
    return user->pw_dir;
  }
  return "";
}

// One walk over the watched folders: remembers the smallest depth at which
// each folder was read, so a folder reached again higher up is read again deeper.
class Walk {
 public:
  Walk(const Engine& engine, const FoundCallback& found, const FailedCallback& failed)
      : engine_(engine), found_(found), failed_(failed) {
    library_ = joinPath(homeFolder(), "Library");
    // Walked paths start from canonical roots and are compared as text, so this one must be
    // canonical too. If it cannot be resolved, the plain path stays.
    if (auto resolved = canonical(library_)) library_ = *resolved;
  }

  void run() {
    const std::vector<std::string>& roots = engine_.config.WatchedFolders;
    // One slot per watched folder, at the same index, holds its error back until the walks are
    // done.
    std::vector<std::optional<Error>> rootErrors(roots.size());
    for (size_t i = 0; i < roots.size(); ++i) {
      if (engine_.ctx.expired()) return;
      auto root = canonical(roots[i]);
      if (!root) {
        rootErrors[i] = root.error();
        continue;
      }
      walk(*root, 0);
    }
    // Past the deadline the held errors are dropped as well.
    if (engine_.ctx.expired()) return;
    // Unresolvable roots come last, so the scan can tell a watched folder that
    // is a vanished worktree of a repository found elsewhere.
    for (size_t i = 0; i < roots.size(); ++i) {
      if (rootErrors[i]) failed_(roots[i], *rootErrors[i]);
    }
  }

 private:
  void walk(const std::string& path, int depth) {
    if (engine_.ctx.expired()) return;
    auto known = visited_.find(path);
    // A folder first read at depth 3 and later reached as a watched folder at depth 0 is read
    // again, because its subfolders now have more levels left. The found callback can therefore
    // get the same path more than once.
    if (known != visited_.end() && known->second <= depth) return;
    visited_[path] = depth;

    auto entries = readFolder(path);
    if (!entries) {
      // Only this folder is given up; the walk goes on with its siblings.
      failed_(path, entries.error());
      return;
    }
    for (const FolderEntry& entry : *entries) {
      if (entry.name != ".git") continue;
      MaybeError access = checkRepositoryMarkerAccess(path);
      // Only a refused permission counts as a failure here. With any other error, such as a
      // missing HEAD, the folder is still passed on as found.
      if (access && access->kind == ErrorKind::PermissionDenied) {
        failed_(path, *access);
      } else {
        found_(path);
      }
      break;
    }
    // This check comes after the marker check, so folders on the deepest level are still tested
    // for ".git" while their subfolders are not entered. A folder that holds a repository is
    // descended into like others, which finds nested ones.
    if (depth == discoveryDepth) return;
    for (const FolderEntry& entry : *entries) {
      if (engine_.ctx.expired()) return;
      if (!entry.isFolder || skipDiscoveryDirectory(entry.name)) continue;
      std::string child = joinPath(path, entry.name);
      // Tested only for subfolders: a watched folder that is this path, or lies below it, is still
      // walked.
      if (child == library_) continue;
      walk(child, depth + 1);
    }
  }

  // References, not copies: the engine and both callbacks must outlive the walk, which
  // walkRepositories ensures by running it within one call.
  const Engine& engine_;
  const FoundCallback& found_;
  const FailedCallback& failed_;
  std::string library_;
  std::map<std::string, int> visited_;
};

}  // namespace

void walkRepositories(const Engine& engine, const FoundCallback& found,
                      const FailedCallback& failed) {
  Walk(engine, found, failed).run();
}

namespace {

void writeJson(JsonWriter& json, const DiscoveredRepository& repository) {
  json.beginObject();
  json.key("path");
  json.string(repository.Path);
  json.key("repo_path");
  json.string(repository.RepoPath);
  json.key("name");
  json.string(repository.Name);
  json.endObject();
}

}  // namespace

MaybeError discover(const Engine& engine, Output& out) {
  MaybeError writeError;
  // Each call writes one complete object and its newline in a single write, or nothing once an
  // earlier write has failed.
  auto emit = [&](auto&& writeMember) {
    if (writeError) return;
    JsonWriter json;
    json.beginObject();
    writeMember(json);
    json.endObject();
    writeError = out.write(json.text() + "\n");
  };
  auto failed = [&](const std::string& path, const Error& error) {
    emit([&](JsonWriter& json) {
      json.key("issue");
      writeJson(json, ScanError{path, error.message});
    });
  };
  const auto report = [&](const FoundRepository& found) {
    std::vector<std::string> paths;
    for (const ListedWorktree& worktree : found.listed) paths.push_back(worktree.path);
    if (paths.empty()) return;  // a bare repository with no worktree
    DiscoveredRepository repository{found.path, repositoryPath(paths, found.path), ""};
    // Filled in afterwards because it is derived from RepoPath.
    repository.Name = lastElement(repository.RepoPath);
    emit([&](JsonWriter& json) {
      json.key("repository");
      writeJson(json, repository);
    });
  };
  FoundRepositories repositories(engine, [](const FoundRepository&) { return true; }, report, failed);
  walkRepositories(engine, [&](const std::string& path) { repositories.found(path); }, failed);
  repositories.finish();

  // A write error takes precedence over the deadline, since nothing more can be reported through
  // this output.
  if (writeError) return writeError;
  if (engine.ctx.expired()) return Error{kDeadlineExceeded, ErrorKind::DeadlineExceeded};
  emit([](JsonWriter& json) {
    json.key("done");
    json.boolean(true);
  });
  return writeError;
}

}  // namespace orvane::engine
