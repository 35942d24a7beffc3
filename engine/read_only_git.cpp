#include "engine/read_only_git.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <set>
#include <string_view>

#include "engine/folder_entries.h"
#include "engine/json_writer.h"
#include "engine/ref_names.h"

namespace orvane::engine {

namespace {

// Nested submodules lie in modules/<name>/modules/...; names may hold "/".
constexpr int kMaxModuleDepth = 32;

const char* const kDriverCommands[] = {"clean", "smudge", "process", "required"};

bool exists(const std::string& path) { return !lookUp(path).has_value(); }

// The path a git file ("gitdir: ..." or commondir) names, relative to `base`.
std::string namedPath(std::string text, const std::string& base) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return !text.empty() && text[0] == '/' ? text : joinPath(base, text);
}

// Adds the config files of the submodules kept under `folder`; false when a
// folder cannot be read.
bool addModules(const std::string& folder, int depth, std::vector<std::string>& files) {
  Result<std::vector<FolderEntry>> entries = readFolder(folder);
  if (!entries) return entries.error().kind == ErrorKind::NotExist;
  for (const FolderEntry& entry : *entries) {
    if (!entry.isFolder || depth == kMaxModuleDepth) continue;
    const std::string child = joinPath(folder, entry.name);
    if (exists(joinPath(child, "HEAD"))) {
      files.push_back(joinPath(child, "config"));
      files.push_back(joinPath(child, "config.worktree"));
      if (!addModules(joinPath(child, "modules"), depth + 1, files)) return false;
    } else if (!addModules(child, depth + 1, files)) {
      return false;
    }
  }
  return true;
}

// git's test of a HEAD before it takes a folder for a git directory: a link
// into refs/, or a file that starts with a symbolic ref or an object id.
Result<bool> headAccepted(const std::string& gitDir) {
  const std::string head = joinPath(gitDir, "HEAD");
  struct stat info {};
  if (::lstat(head.c_str(), &info) != 0) return false;
  if (S_ISLNK(info.st_mode)) {
    char target[256];
    const ssize_t size = ::readlink(head.c_str(), target, sizeof target - 1);
    return size >= 5 && std::string_view(target, static_cast<std::size_t>(size)).starts_with("refs/");
  }
  if (S_ISDIR(info.st_mode)) return false;
  Result<std::string> text = readRegularFile(head, kMaxRepositoryFile);
  if (!text) return text.error();
  // git looks at no more than its first 255 bytes.
  std::string_view start = std::string_view(*text).substr(0, 255);
  if (start.starts_with("ref:")) {
    start.remove_prefix(4);
    while (!start.empty() && std::isspace(static_cast<unsigned char>(start.front()))) start.remove_prefix(1);
    if (start.starts_with("refs/")) return true;
  }
  return start.size() >= 40 && isCommitId(start.substr(0, 40), HexLetters::Either);
}

// The common directory of `gitDir` when git would take it for a git
// directory (its HEAD, then the objects and refs of its common directory),
// nothing when git would refuse it. A HEAD or commondir that is no small
// regular file is an error: git would wait on it or read it without end.
Result<std::optional<std::string>> acceptedCommonDir(const std::string& gitDir) {
  Result<bool> head = headAccepted(gitDir);
  if (!head) return head.error();
  if (!*head) return std::optional<std::string>();
  std::string commonDir = gitDir;
  Result<std::string> common = readRegularFile(joinPath(gitDir, "commondir"), kMaxRepositoryFile);
  if (common) {
    if (common->empty()) return std::optional<std::string>();  // git fails to read it
    commonDir = namedPath(*common, gitDir);
  } else if (common.error().kind != ErrorKind::NotExist) {
    return common.error();
  }
  for (const char* needed : {"objects", "refs"}) {
    if (::access(joinPath(commonDir, needed).c_str(), X_OK) != 0) return std::optional<std::string>();
  }
  return std::optional<std::string>(commonDir);
}

// Splits "filter.<name>.<command>" for the four driver settings.
bool driverSetting(const std::string& key, std::string& name, std::string& command) {
  if (!key.starts_with("filter.")) return false;
  const std::size_t dot = key.rfind('.');
  if (dot <= 7) return false;
  command = key.substr(dot + 1);
  name = key.substr(7, dot - 7);
  return std::find(std::begin(kDriverCommands), std::end(kDriverCommands), command) !=
         std::end(kDriverCommands);
}

// A file that is there but cannot be read may define anything, and so may
// a large one: git reads those itself. A FIFO or a device in place of a
// config file is an error, for git would wait on it or read it without end.
Result<bool> anyMayDefineDrivers(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
      if (errno == ENOENT) continue;
      return true;
    }
    if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > kMaxRepositoryFile) return true;
    Result<std::string> text = readRegularFile(file, kMaxRepositoryFile);
    if (!text && text.error().kind == ErrorKind::NotExist) continue;
    if (!text && text.error().kind == ErrorKind::PermissionDenied) return true;
    if (!text) return text.error();
    if (mayDefineDrivers(*text)) return true;
  }
  return false;
}

}  // namespace

std::vector<ConfigEntry> parseConfigList(const std::string& listing, bool scoped) {
  std::vector<ConfigEntry> entries;
  std::size_t at = 0;
  while (at < listing.size()) {
    ConfigEntry entry;
    if (scoped) {
      const std::size_t end = listing.find('\0', at);
      if (end == std::string::npos) break;
      entry.scope = listing.substr(at, end - at);
      at = end + 1;
    }
    std::size_t end = listing.find('\0', at);
    if (end == std::string::npos) end = listing.size();
    const std::string item = listing.substr(at, end - at);
    at = end + 1;
    // A value follows its key after a newline; a key alone has no "=".
    const std::size_t newline = item.find('\n');
    entry.key = item.substr(0, newline);
    if (newline != std::string::npos) entry.value = item.substr(newline + 1);
    entries.push_back(std::move(entry));
  }
  return entries;
}

Result<std::vector<std::string>> filterOverrides(const std::vector<ConfigEntry>& own,
                                                 const std::vector<ConfigEntry>& user) {
  // Only what the repository sets is set again: an empty process would also
  // turn off the user's clean and smudge commands of that name.
  std::set<std::string> owned;  // "filter.<name>.<setting>", each once, in key order
  std::string name, setting;
  for (const ConfigEntry& entry : own) {
    if (!driverSetting(entry.key, name, setting)) continue;
    // git reads "-c name=value" up to the first "=".
    if (name.find('=') != std::string::npos) {
      return Error{"filter driver " + quoted(name) +
                   " of the repository's own configuration cannot be turned off; rename it"};
    }
    owned.insert(entry.key);
  }
  std::map<std::string, std::optional<std::string>> userValues;  // the last of each key counts
  for (const ConfigEntry& entry : user) {
    if (driverSetting(entry.key, name, setting)) userValues[entry.key] = entry.value;
  }
  std::vector<std::string> options;
  for (const std::string& key : owned) {
    options.push_back("-c");
    const auto kept = userValues.find(key);
    if (kept == userValues.end()) {
      // An empty command runs nothing, and nothing is then required.
      options.push_back(key + (key.ends_with(".required") ? "=false" : "="));
    } else {
      options.push_back(kept->second ? key + "=" + *kept->second : key);
    }
  }
  return options;
}

Result<std::optional<OwnConfigFiles>> ownConfigFiles(const std::string& dir) {
  OwnConfigFiles files;
  const std::string dotGit = joinPath(dir, ".git");
  struct stat info {};
  const bool found = ::lstat(dotGit.c_str(), &info) == 0;
  const int lookupError = found ? 0 : errno;
  if (found && S_ISDIR(info.st_mode)) {
    files.gitDir = dotGit;
  } else if (found && S_ISREG(info.st_mode)) {
    // A linked worktree's or a submodule's; git reads it with the same limit.
    Result<std::string> pointer = readRegularFile(dotGit, kMaxRepositoryFile, FinalLink::Refuse);
    if (!pointer || !pointer->starts_with("gitdir: ")) return std::optional<OwnConfigFiles>();
    files.gitDir = namedPath(pointer->substr(8), dir);
  } else if (lookupError == ENOENT && exists(joinPath(dir, "HEAD"))) {
    files.gitDir = dir;  // a git directory whose work tree lies elsewhere
  } else {
    return std::optional<OwnConfigFiles>();  // a link or anything else: git knows best
  }
  // Nothing more is read of a git directory that git itself would refuse.
  Result<std::optional<std::string>> commonDir = acceptedCommonDir(files.gitDir);
  if (!commonDir) return commonDir.error();
  if (!*commonDir) return std::optional<OwnConfigFiles>();
  files.repository = {joinPath(**commonDir, "config"), joinPath(files.gitDir, "config.worktree")};
  if (!addModules(joinPath(**commonDir, "modules"), 0, files.submodules)) return std::optional<OwnConfigFiles>();
  return std::optional<OwnConfigFiles>(std::move(files));
}

bool mayDefineDrivers(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("filter") != std::string::npos || lower.find("include") != std::string::npos;
}

Result<std::string> ReadOnlyGit::run(GitRunner& runner, const Deadline& deadline, const std::string& dir,
                                     const std::vector<std::string>& args) {
  auto known = answers_.find({dir, args});
  if (known != answers_.end()) return known->second;
  Result<std::vector<std::string>> options = optionsFor(runner, deadline, dir);
  if (!options) return options.error();
  std::vector<std::string> guarded = std::move(options).value();
  guarded.insert(guarded.end(), args.begin(), args.end());
  return answers_.emplace(std::pair{dir, args}, runner.run(deadline, dir, guarded)).first->second;
}

Result<std::vector<std::string>> ReadOnlyGit::optionsFor(GitRunner& runner, const Deadline& deadline,
                                                         const std::string& dir) {
  auto known = byFolder_.find(dir);
  if (known == byFolder_.end()) known = byFolder_.emplace(dir, workOut(runner, deadline, dir)).first;
  return known->second;
}

Result<std::vector<std::string>> ReadOnlyGit::optionsForPlain(GitRunner& runner, const Deadline& deadline,
                                                              const std::string& dir, bool configSetsFilters) {
  auto known = byFolder_.find(dir);
  if (known != byFolder_.end()) return known->second;
  // What ownConfigFiles would find: the plain read has seen a HEAD git
  // accepts, no commondir, the objects and refs folders, and the config
  // file, which needs no second look when it sets no filter.
  const std::string gitDir = joinPath(dir, ".git");
  OwnConfigFiles files{gitDir, {joinPath(gitDir, "config.worktree")}, {}};
  const bool laidOut = !configSetsFilters && addModules(joinPath(gitDir, "modules"), 0, files.submodules);
  return byFolder_.emplace(dir, laidOut ? optionsFrom(runner, deadline, dir, files) : workOut(runner, deadline, dir))
      .first->second;
}

Result<std::vector<std::string>> ReadOnlyGit::workOut(GitRunner& runner, const Deadline& deadline,
                                                      const std::string& dir) const {
  Result<std::optional<OwnConfigFiles>> laidOut = ownConfigFiles(dir);
  if (!laidOut) return laidOut.error();
  return optionsFrom(runner, deadline, dir, *laidOut);
}

Result<std::vector<std::string>> ReadOnlyGit::optionsFrom(GitRunner& runner, const Deadline& deadline,
                                                          const std::string& dir,
                                                          const std::optional<OwnConfigFiles>& files) const {
  std::vector<std::string> options{"-c", "core.fsmonitor=false"};
  // Without the layout, git's own answer covers the repository's files, not its submodules'.
  bool ownMayDefine = true;
  std::vector<std::string> submodules;
  if (files) {
    Result<bool> own = anyMayDefineDrivers(files->repository);
    if (!own) return own.error();
    ownMayDefine = *own;
    for (const std::string& file : files->submodules) {
      Result<bool> module = anyMayDefineDrivers({file});
      if (!module) return module.error();
      if (*module) submodules.push_back(file);
    }
  }
  if (!ownMayDefine && submodules.empty()) return options;

  // git itself tells which scope each setting comes from, includes followed.
  Result<std::string> listing = runner.run(deadline, dir, {"config", "--show-scope", "-z", "--list"});
  if (!listing) return listing.error();
  std::vector<ConfigEntry> own, user;
  for (ConfigEntry& entry : parseConfigList(*listing, true)) {
    const bool fromRepository = entry.scope == "local" || entry.scope == "worktree";
    (fromRepository ? own : user).push_back(std::move(entry));
  }
  for (const std::string& file : submodules) {
    Result<std::string> module =
        runner.run(deadline, dir, {"config", "--file", file, "--includes", "-z", "--list"});
    if (!module) return module.error();
    for (ConfigEntry& entry : parseConfigList(*module, false)) own.push_back(std::move(entry));
  }
  Result<std::vector<std::string>> overrides = filterOverrides(own, user);
  if (!overrides) return overrides.error();
  options.insert(options.end(), overrides->begin(), overrides->end());
  return options;
}

}  // namespace orvane::engine
