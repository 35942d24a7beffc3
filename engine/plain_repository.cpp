#include "engine/plain_repository.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "engine/canonical_path.h"
#include "engine/environment.h"
#include "engine/folder_entries.h"
#include "engine/local_upstreams.h"
#include "engine/loose_refs.h"
#include "engine/process_git_runner.h"
#include "engine/ref_names.h"
#include "engine/system_error.h"
#include "engine/understood_config.h"

namespace orvane::engine {
namespace {

// git stops following includes at this depth.
constexpr int kMaxIncludeDepth = 10;
constexpr std::size_t kMaxSmallFile = 4096;
constexpr std::size_t kMaxPackedRefs = 64 << 20;

// Variables of git's own that change what the commands the reader stands in
// for read or answer: where git finds its configuration (the choice of its
// files is checked below), which refs and objects it sees, where it looks for
// repositories, and its test, internal and tracing switches. git's other
// variables serve other work (identity, editor, pager, ssh, http, merges...),
// and a name git does not know it ignores: neither turns the reader off.
constexpr const char* kAnswerChangingVariables[] = {
    // where the configuration comes from
    "GIT_CONFIG", "GIT_CONFIG_COUNT", "GIT_CONFIG_PARAMETERS",
    // which refs and objects git sees, and how it reads them
    "GIT_REPLACE_REF_BASE", "GIT_NO_REPLACE_OBJECTS", "GIT_SHALLOW_FILE", "GIT_GRAFT_FILE", "GIT_REF_PARANOIA",
    "GIT_QUARANTINE_PATH", "GIT_ALLOC_LIMIT", "GIT_MMAP_LIMIT", "GIT_ALLOW_NULL_SHA1",
    // where git looks for a repository
    "GIT_CEILING_DIRECTORIES", "GIT_IMPLICIT_WORK_TREE", "GIT_DISCOVERY_ACROSS_FILESYSTEM",
};
constexpr const char* kAnswerChangingFamilies[] = {"GIT_CONFIG_KEY_", "GIT_CONFIG_VALUE_", "GIT_TEST_",
                                                    "GIT_INTERNAL_", "GIT_TRACE"};

Error notPlain(const std::string& why) { return Error{why}; }

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// A folder git would accept as ours: a real folder (no link) owned by `owner`.
MaybeError ownedFolder(const std::string& path, unsigned owner) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return systemError("lstat", path, errno);
  if (!S_ISDIR(info.st_mode)) return notPlain(path + " is not a folder");
  if (info.st_uid != owner) return notPlain(path + " belongs to another user");
  return std::nullopt;
}

// The whole of a small regular file, not through a link.
Result<std::string> readRegular(const std::string& path, std::size_t limit) {
  return readRegularFile(path, limit, FinalLink::Refuse);
}

// The one line of a small file, without its newline.
Result<std::string> readLine(const std::string& path) {
  auto text = readRegular(path, kMaxSmallFile);
  if (!text) return text.error();
  if (!text->ends_with('\n') || text->find('\n') != text->size() - 1) return notPlain(path + " is not one line");
  text->pop_back();
  return text;
}

// A HEAD that names a branch or holds a commit id: that text.
Result<std::string> validHead(const std::string& gitDir) {
  auto head = readLine(joinPath(gitDir, "HEAD"));
  if (!head) return head.error();
  if (head->starts_with("ref: " + kBranchRefs) && plainRefName(head->substr(5))) return head;
  if (isCommitId(*head)) return head;
  return notPlain(gitDir + "/HEAD is not plain");
}

// git reads a remote from the older files in "remotes" and "branches" when
// no configuration gives it a URL, so a branch list that names upstreams may
// wait on one or stop at it: only none at all is plain.
MaybeError noOlderRemotes(const std::string& common) {
  for (const char* kept : {"remotes", "branches"}) {
    const std::string folder = joinPath(common, kept);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
      if (errno == ENOENT) continue;
      return systemError("lstat", folder, errno);
    }
    if (!S_ISDIR(info.st_mode)) return notPlain(folder + " is not a folder");
    auto entries = readFolder(folder);
    if (!entries) return entries.error();
    if (!entries->empty()) return notPlain(folder + " defines remotes");
  }
  return std::nullopt;
}

// A worktree's registration as read: its path and what its HEAD file holds.
struct Registered {
  std::string path;
  std::string head;
};

// A linked worktree's folder names the repository's as "../..".
MaybeError commonIsGrandparent(const std::string& gitDir) {
  auto common = readLine(joinPath(gitDir, "commondir"));
  if (!common) return common.error();
  if (*common != "../..") return notPlain(gitDir + "/commondir is not ../..");
  return std::nullopt;
}

// What git writes for a linked worktree: its folder's absolute path and "/.git".
Result<Registered> registeredWorktree(const std::string& registration) {
  auto gitdir = readLine(joinPath(registration, "gitdir"));
  if (!gitdir) return gitdir.error();
  const bool plainText = std::none_of(gitdir->begin(), gitdir->end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  if (!plainText || !gitdir->starts_with("/") || !gitdir->ends_with("/.git") || gitdir->size() <= 5 ||
      gitdir->ends_with(" /.git")) {
    return notPlain(registration + "/gitdir is not plain");
  }
  auto head = validHead(registration);
  if (!head) return head.error();
  if (MaybeError common = commonIsGrandparent(registration)) return *common;
  return Registered{gitdir->substr(0, gitdir->size() - 5), std::move(*head)};
}

// git lists the main worktree first, then the linked ones by path in byte order.
Result<std::vector<Registered>> worktreeList(const std::string& common, const std::string& mainHead) {
  std::vector<Registered> linked;
  const std::string area = joinPath(common, "worktrees");
  struct stat info {};
  if (::lstat(area.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) return notPlain(area + " is not a folder");
    auto entries = readFolder(area);
    if (!entries) return entries.error();
    for (const FolderEntry& entry : *entries) {
      if (!entry.isFolder) return notPlain(area + "/" + entry.name + " is not a folder");
      auto path = registeredWorktree(joinPath(area, entry.name));
      if (!path) return path.error();
      linked.push_back(std::move(*path));
    }
  } else if (errno != ENOENT) {
    return systemError("lstat", area, errno);
  }
  const auto byPath = [](const Registered& a, const Registered& b) { return a.path < b.path; };
  std::sort(linked.begin(), linked.end(), byPath);
  const auto samePath = [](const Registered& a, const Registered& b) { return a.path == b.path; };
  if (std::adjacent_find(linked.begin(), linked.end(), samePath) != linked.end()) {
    return notPlain(area + " registers a folder twice");
  }
  std::vector<Registered> all{Registered{parentOf(common), mainHead}};
  all.insert(all.end(), linked.begin(), linked.end());
  return all;
}

using RefTable = std::map<std::string, std::string>;  // full ref name -> its text (a commit id or "ref: ...")

// The packed branches, by name: the only packed refs a HEAD can name. git
// looks a ref up by a binary search over the lines (sorting them first unless
// the header says they are), so a name given twice, or lines out of order,
// could give another answer than a table would: not plain. Every other line
// must still be well formed and plainly named, but only branches are kept:
// git's branch list stops at a name it finds dangerous, and which lines it
// reads on its way depends on their order.
Result<RefTable> plainPackedBranches(const std::string& common) {
  RefTable refs;
  const std::string file = joinPath(common, "packed-refs");
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) {
    if (errno == ENOENT) return refs;
    return systemError("lstat", file, errno);
  }
  auto read = readRegular(file, kMaxPackedRefs);
  if (!read) return read.error();
  const std::string_view text = *read;
  if (text.empty()) return refs;
  if (!text.ends_with('\n')) return notPlain(file + " does not end with a newline");
  bool afterRef = false;
  std::string_view previous;  // the last ref name, for the order
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line = text.substr(at, end - at);
    const bool first = at == 0;
    at = end + 1;
    const bool header = first && line.starts_with("# pack-refs with:") &&
                        std::all_of(line.begin() + 17, line.end(),
                                    [](char c) { return (c >= 'a' && c <= 'z') || c == '-' || c == ' '; });
    if (header) continue;
    if (line.starts_with("^") && afterRef && isCommitId(line.substr(1))) {
      afterRef = false;
      continue;
    }
    const bool refLine = line.size() > 41 && line[40] == ' ' && isCommitId(line.substr(0, 40)) &&
                         line.substr(41).starts_with("refs/");
    if (!refLine) return notPlain(file + " has a line that is not plain");
    const std::string_view name = line.substr(41);
    if (!(previous < name)) return notPlain(file + " is not sorted by name, each name once");
    previous = name;
    afterRef = true;
    if (!plainRefName(name)) return notPlain(file + " has a name that is not plain");
    if (!name.starts_with(kBranchRefs)) continue;
    refs.emplace(std::string(name), std::string(line.substr(0, 40)));
  }
  return refs;
}

// What git reads of the ref that a symbolic ref names, as it resolves it:
// a commit id in a small file, or no file (git then looks among the packed
// refs). One more symbolic ref, a ref of one worktree alone, or anything git
// would wait on or read without end is not plain.
MaybeError plainTarget(const std::string& common, const std::string& target) {
  for (const char* own : {"refs/worktree/", "refs/bisect/", "refs/rewritten/"}) {
    if (target.starts_with(own)) return notPlain(target + " is a worktree's own ref");
  }
  const std::optional<LooseRef> ref = readLooseRef(common, target);
  if (!ref || ref->kind == LooseRef::Kind::Symbolic) return notPlain(target + " is not a plain ref to follow");
  return std::nullopt;
}

// A loose ref that git resolves as it lists the branches: a small regular
// file (git waits on a pipe or a device), and where git takes it for a
// symbolic ref, a plain one whose target is plain. Its value as one line, a
// commit id or "ref: ...", or nothing where git passes it over as broken.
Result<std::optional<std::string>> resolvedLooseRef(const std::string& common, const std::string& path) {
  auto text = readRegular(path, kMaxSmallFile);
  if (!text) return text.error();
  const std::optional<LooseRef> ref = parseLooseRef(*text);
  if (!ref) return notPlain(path + " is not a plain symbolic ref");
  if (ref->kind == LooseRef::Kind::Symbolic) {
    if (MaybeError odd = plainTarget(common, ref->value)) return *odd;
    return std::optional("ref: " + ref->value);
  }
  // The null id is what git lists as broken too, though it resolves the name to it.
  if (ref->kind != LooseRef::Kind::Commit || ref->value == kNullId) return std::optional<std::string>();
  return std::optional(ref->value);
}

// git's branch list reads every file directly in refs/ (such as refs/stash)
// on its way to refs/heads/.
MaybeError plainTopLevelRefs(const std::string& common) {
  const std::string folder = joinPath(common, "refs");
  auto entries = readFolder(folder);
  if (!entries) return entries.error();
  for (const FolderEntry& entry : *entries) {
    if (entry.isFolder) continue;
    auto resolved = resolvedLooseRef(common, joinPath(folder, entry.name));
    if (!resolved) return resolved.error();
  }
  return std::nullopt;
}

// How a loose branch that is neither a commit id nor a symbolic ref is taken.
enum class BrokenBranch { NotPlain, PassedOver };

// Every loose branch under `prefix` (a folder's ref name with its slash): a
// plain name, resolved as git resolves it, entered into `refs` over any
// packed value. git's branch list passes over a broken branch with a
// warning, and the packed value under it too.
MaybeError plainLooseRefs(const std::string& common, const std::string& prefix, RefTable& refs, BrokenBranch broken) {
  // Without its slash, so that lstat does not follow a link there.
  const std::string folder = joinPath(common, std::string_view(prefix).substr(0, prefix.size() - 1));
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return errno == ENOENT ? MaybeError{} : systemError("lstat", folder, errno);
  if (!S_ISDIR(info.st_mode)) return notPlain(folder + " is not a folder");
  auto entries = readFolder(folder);
  if (!entries) return entries.error();
  for (const FolderEntry& entry : *entries) {
    const std::string ref = prefix + entry.name;
    if (!plainRefName(ref)) return notPlain(ref + " is not a plain ref name");
    if (entry.isFolder) {
      if (MaybeError failed = plainLooseRefs(common, ref + "/", refs, broken)) return failed;
      continue;
    }
    const std::string path = joinPath(folder, entry.name);
    auto resolved = resolvedLooseRef(common, path);
    if (!resolved) return resolved.error();
    if (!*resolved) {
      if (broken == BrokenBranch::NotPlain) return notPlain(path + " is not a plain ref");
      refs.erase(ref);
      continue;
    }
    refs[ref] = std::move(**resolved);
  }
  return std::nullopt;
}

// A worktree as `git worktree list` gives it, from its HEAD file's text: an
// unborn branch shows the null id, a symbolic branch ref no head at all.
ListedWorktree listedWorktree(const Registered& worktree, const RefTable& refs) {
  ListedWorktree listed{worktree.path, worktree.head, "", false};
  if (isCommitId(worktree.head)) {
    listed.detached = true;
    return listed;
  }
  listed.branchRef = worktree.head.substr(5);
  auto found = refs.find(listed.branchRef);
  if (found == refs.end()) {
    listed.head = kNullId;
  } else {
    listed.head = isCommitId(found->second) ? found->second : "";
  }
  return listed;
}

// The user's and the system's files, and what they include.
class UserConfiguration {
 public:
  explicit UserConfiguration(const std::vector<std::string>& environment) : environment_(environment) {}

  /// Whether a file includes another under a condition that may hold in one
  /// worktree of a repository and not in another (its git folder, its branch).
  bool includesConditionally() const { return conditional_; }
  /// What every file sets of branches' upstreams, whether its condition holds or not.
  const BranchUpstreams& branchUpstreams() const { return upstreams_; }

  MaybeError check() {
    const auto value = [&](const char* name) { return environmentValue(environment_, name); };
    // Every file, the system's too, may name a path in the home folder. git
    // reads a relative home from the folder it runs in: each repository's own.
    hasHome_ = environmentHas(environment_, "HOME");
    home_ = value("HOME");
    if (hasHome_ && !home_.starts_with("/")) return Error{"HOME is not absolute"};
    const std::string noSystem = value("GIT_CONFIG_NOSYSTEM");
    // git stops at a value it cannot read as a boolean.
    if (!noSystem.empty() && !gitBoolean(noSystem)) return Error{"GIT_CONFIG_NOSYSTEM is not a boolean"};
    if (noSystem.empty() || !gitBooleanValue(noSystem)) {
      const std::string system = value("GIT_CONFIG_SYSTEM");
      if (MaybeError failed = checkFile(system.empty() ? "/etc/gitconfig" : system, 0, false)) return failed;
    }
    if (environmentHas(environment_, "GIT_CONFIG_GLOBAL")) return checkFile(value("GIT_CONFIG_GLOBAL"), 0, false);
    const std::string xdg = value("XDG_CONFIG_HOME");
    if (!xdg.empty() && !xdg.starts_with("/")) return Error{"XDG_CONFIG_HOME is not absolute"};
    if (!xdg.empty() || hasHome_) {
      if (MaybeError failed = checkFile((xdg.empty() ? home_ + "/.config" : xdg) + "/git/config", 0, false)) {
        return failed;
      }
    }
    return hasHome_ ? checkFile(home_ + "/.gitconfig", 0, false) : std::nullopt;
  }

 private:
  // A missing file is read by git as empty, and so is an included one. The
  // user's files are often links into a folder of dotfiles.
  // `onRemoteUrl`: the file is included, directly or not, on a remote's URL.
  MaybeError checkFile(const std::string& path, int depth, bool onRemoteUrl) {
    if (depth > kMaxIncludeDepth) return Error{path + ": includes nested too deeply"};
    if (path == "/dev/null") return std::nullopt;
    auto variables = readConfigFile(path, FinalLink::Follow);
    if (!variables && variables.error().kind == ErrorKind::NotExist) return std::nullopt;
    if (!variables) return variables.error();
    if (MaybeError failed = checkUnderstood(*variables, ConfigScope::User)) return wrapError(path, *failed);
    addBranchUpstreams(*variables, upstreams_);
    for (const ConfigVariable& v : *variables) {
      // Without a home folder git stops at a path it would have to start there.
      if (!hasHome_ && v.value && v.value->starts_with("~")) return Error{path + ": a home folder's path without one"};
      // git stops every command where such a file sets a remote's URL, whether
      // its condition holds or not.
      if (onRemoteUrl && v.section == "remote" && v.subsection && v.key == "url") {
        return Error{path + ": a remote's URL in a file included on a remote's URL"};
      }
      if (!isInclude(v)) continue;
      // Whether an include's condition holds does not matter: what it brings in
      // must be understood either way.
      const std::string condition = v.subsection.value_or("");
      conditional_ = conditional_ || condition.starts_with("gitdir:") || condition.starts_with("gitdir/i:") ||
                     condition.starts_with("onbranch:");
      std::string included = *v.value;
      if (included.starts_with("~/")) {
        included = home_ + included.substr(1);
      } else if (!included.starts_with("/")) {
        included = joinPath(parentOf(path), included);
      }
      const bool onUrl = onRemoteUrl || condition.starts_with("hasconfig:remote.*.url:");
      if (MaybeError failed = checkFile(included, depth + 1, onUrl)) return failed;
    }
    return std::nullopt;
  }

  const std::vector<std::string>& environment_;
  bool hasHome_ = false;
  std::string home_;
  bool conditional_ = false;
  BranchUpstreams upstreams_;
};

bool understoodVariable(const std::string& name) {
  if (!name.starts_with("GIT_")) return true;
  const auto is = [&](const char* changing) { return name == changing; };
  const auto inFamily = [&](const char* family) { return name.starts_with(family); };
  return std::none_of(std::begin(kAnswerChangingVariables), std::end(kAnswerChangingVariables), is) &&
         std::none_of(std::begin(kAnswerChangingFamilies), std::end(kAnswerChangingFamilies), inFamily);
}

MaybeError checkEnvironment(const std::vector<std::string>& environment, bool& conditionalIncludes,
                            BranchUpstreams& upstreams) {
  for (const std::string& entry : environment) {
    const std::string name = environmentName(entry);
    if (!understoodVariable(name)) return Error{name + " is set"};
  }
  // git reads a relative file name from wherever it runs.
  for (const char* file : {"GIT_CONFIG_SYSTEM", "GIT_CONFIG_GLOBAL"}) {
    if (environmentHas(environment, file) && !environmentValue(environment, file).starts_with("/")) {
      return Error{std::string(file) + " is not absolute"};
    }
  }
  auto git = findGit(environmentValue(environment, "PATH"));
  if (!git) return git.error();
  UserConfiguration user(environment);
  MaybeError failed = user.check();
  conditionalIncludes = user.includesConditionally();
  upstreams = user.branchUpstreams();
  return failed;
}

}  // namespace

PlainRepositoryReader::PlainRepositoryReader(const std::vector<std::string>& environment) : owner_(::geteuid()) {
  bool conditional = false;
  refusal_ = checkEnvironment(environment, conditional, userUpstreams_);
  sharedConfiguration_ = !conditional;
}

Result<PlainRepository> PlainRepositoryReader::read(const std::string& folder) const {
  return readRepository(folder, false);
}

Result<PlainRepository> PlainRepositoryReader::readIdentity(const std::string& folder) const {
  return readRepository(folder, true);
}

Result<PlainRepository> PlainRepositoryReader::readRepository(const std::string& folder, bool identityOnly) const {
  if (refusal_) return *refusal_;
  // git checks that the worktree, its ".git" file and the git folder are ours.
  if (MaybeError failed = ownedFolder(folder, owner_)) return *failed;
  const std::string dotGit = joinPath(folder, ".git");
  struct stat info {};
  if (::lstat(dotGit.c_str(), &info) != 0) return systemError("lstat", dotGit, errno);
  if (info.st_uid != owner_) return notPlain(dotGit + " belongs to another user");
  std::string gitDir, common;
  const bool ownFolder = S_ISDIR(info.st_mode);
  if (ownFolder) {
    gitDir = common = dotGit;
    struct stat other {};
    if (::lstat(joinPath(gitDir, "commondir").c_str(), &other) == 0 || errno != ENOENT) {
      return notPlain(gitDir + " names another common folder");
    }
  } else if (S_ISREG(info.st_mode)) {
    auto pointer = readLine(dotGit);
    if (!pointer) return pointer.error();
    if (!pointer->starts_with("gitdir: ")) return notPlain(dotGit + " is not a gitdir file");
    std::string target = pointer->substr(8);
    if (!target.starts_with("/")) target = joinPath(folder, target);
    gitDir = cleanPath(target);
    // A linked worktree's own folder, at <common>/worktrees/<name>, with no link on the way.
    auto real = canonical(gitDir);
    if (!real) return real.error();
    if (*real != gitDir || lastElement(parentOf(gitDir)) != "worktrees") return notPlain(dotGit + " is not plain");
    if (MaybeError failed = ownedFolder(gitDir, owner_)) return *failed;
    if (MaybeError failed = commonIsGrandparent(gitDir)) return *failed;
    common = parentOf(parentOf(gitDir));
  } else {
    return notPlain(dotGit + " is neither a folder nor a file");
  }
  // The main worktree is the folder around an ordinary ".git"; anything else
  // (a bare or separate git folder) git lists in its own way.
  if (lastElement(common) != ".git") return notPlain(common + " is not a .git folder");
  // Linked worktrees need their registrations read and their folders resolved.
  const std::string area = joinPath(common, "worktrees");
  if (identityOnly && ownFolder && (::lstat(area.c_str(), &info) == 0 || errno != ENOENT)) {
    return notPlain(common + " has linked worktrees");
  }
  // A real ".git" folder in a canonical folder is canonical itself, and so
  // is the grandparent of a linked worktree's canonical folder.
  if (!identityOnly) {
    auto realCommon = canonical(common);
    if (!realCommon) return realCommon.error();
    if (*realCommon != common) return notPlain(common + " is reached through a link");
  }
  // The ".git" folder itself was looked at above.
  if (!ownFolder) {
    if (MaybeError failed = ownedFolder(common, owner_)) return *failed;
  }
  auto ownHead = validHead(gitDir);
  if (!ownHead) return ownHead.error();
  auto mainHead = gitDir == common ? ownHead : validHead(common);
  if (!mainHead) return mainHead.error();
  for (const char* needed : {"objects", "refs"}) {
    const std::string path = joinPath(common, needed);
    if (::lstat(path.c_str(), &info) != 0) return systemError("lstat", path, errno);
    if (!S_ISDIR(info.st_mode) || ::access(path.c_str(), X_OK) != 0) return notPlain(path + " is not a folder");
  }
  // Read as a regular file only, not through a link.
  auto config = readConfigFile(joinPath(common, "config"));
  if (!config) return config.error();
  if (MaybeError failed = checkUnderstood(*config, ConfigScope::Repository)) return *failed;
  if (MaybeError failed = noOlderRemotes(common)) return *failed;
  std::optional<bool> setsFilters;
  if (ownFolder) {
    setsFilters =
        std::any_of(config->begin(), config->end(), [](const ConfigVariable& v) { return v.section == "filter"; });
  } else if (identityOnly) {
    // git answers its identity; its branches are the repository's.
    return PlainRepository{common, {}, {}, std::nullopt};
  }
  auto refs = plainPackedBranches(common);
  if (!refs) return refs.error();
  if (MaybeError failed = plainTopLevelRefs(common)) return *failed;
  const BrokenBranch broken = identityOnly ? BrokenBranch::PassedOver : BrokenBranch::NotPlain;
  if (MaybeError failed = plainLooseRefs(common, kBranchRefs, *refs, broken)) return *failed;
  BranchUpstreams own;
  addBranchUpstreams(*config, own);
  if (MaybeError failed = checkLocalUpstreams(userUpstreams_, own, common, *refs)) return *failed;
  if (identityOnly) return PlainRepository{common, {folder}, {}, setsFilters};
  auto worktrees = worktreeList(common, *mainHead);
  if (!worktrees) return worktrees.error();
  PlainRepository plain{common, {}, {}, setsFilters};
  for (const Registered& worktree : *worktrees) {
    plain.worktrees.push_back(worktree.path);
    plain.listed.push_back(listedWorktree(worktree, *refs));
  }
  return plain;
}

}  // namespace orvane::engine
