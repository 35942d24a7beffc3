#pragma once

// The git commands of a scan, a folder search and a cleanup list only read,
// and the repositories they read may come from anywhere (an unpacked archive
// carries its own .git/config). Such a command must not start a program that
// the repository's own configuration names where git can be told not to:
// git's file-watching helper (core.fsmonitor), and the clean, smudge and
// process commands of the filter drivers that the repository itself defines,
// in its own config file, its worktree's config file, the files those include,
// and the config files of its submodules, whose status git reads as well.
// Drivers of the user's own configuration (system, global, the command line's)
// keep working: a driver name that both define gets the user's values back.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/deadline.h"
#include "engine/error.h"
#include "engine/git_runner.h"

namespace orvane::engine {

/// One entry of `git config -z --list`, with `--show-scope` or without.
struct ConfigEntry {
  std::string scope;                 // "local", "worktree", "global", ...; empty when not listed
  std::string key;                   // as git prints it: section and name in lower case
  std::optional<std::string> value;  // absent for a key written without "="
};

/// The entries of a `-z` listing; `scoped` when it was made with --show-scope.
std::vector<ConfigEntry> parseConfigList(const std::string& listing, bool scoped);

/// A listing's entries by key, each key's in git's order.
using ConfigValues = std::map<std::string, std::vector<ConfigEntry>>;

/// The `-c` options that set every filter driver command (clean, smudge,
/// process, required) found in `own` back to the user's value from `user`,
/// or to nothing (required: false) where the user has none. git cannot be
/// told to forget a setting, so a process command the repository adds under
/// the name of a user's clean and smudge driver turns that driver off during
/// the scan (without the scan, the repository's command would run instead).
/// A driver name that holds "=" cannot be written as an option: that is an
/// error, and no command may then run in the repository.
Result<std::vector<std::string>> filterOverrides(const std::vector<ConfigEntry>& own,
                                                 const std::vector<ConfigEntry>& user);

/// The repository's own config files that a git command in `dir` reads
/// (its config, its worktree's config.worktree) and those of its submodules.
struct OwnConfigFiles {
  std::string gitDir;  // the git directory of the worktree at dir
  std::vector<std::string> repository;
  std::vector<std::string> submodules;
};

/// The files as git's own layout names them; empty when `dir` is not laid out
/// as this reader knows or is no git directory that git would take (then git
/// itself is asked). An error when git could not read the repository's small
/// files safely itself: a HEAD or commondir that is a FIFO, a device or huge.
Result<std::optional<OwnConfigFiles>> ownConfigFiles(const std::string& dir);

/// Whether a config text may define a filter driver or pull in another file:
/// section names are letters, digits, "-" and ".", so a driver's section
/// holds "filter" and an include's "include", in some letter case.
bool mayDefineDrivers(const std::string& text);

class ReadOnlyGit {
 public:
  /// `git args...` in `dir` with the read-only options first. Nothing that
  /// only reads changes a repository, so within one such piece of work each
  /// command is started once per folder: a repeat gets the first answer,
  /// a failure included.
  Result<std::string> run(GitRunner& runner, const Deadline& deadline, const std::string& dir,
                          const std::vector<std::string>& args);

  /// The options to put before a read-only git command that runs in `dir`,
  /// worked out once per folder. Asks git only when one of the repository's
  /// own config files may define a driver.
  Result<std::vector<std::string>> optionsFor(GitRunner& runner, const Deadline& deadline,
                                              const std::string& dir);

  /// The same for a worktree at `dir` whose ".git" folder, the repository's
  /// own, was just read as a plain repository's: `configSetsFilters` tells
  /// whether its config file sets any filter setting, so that file is not
  /// read again.
  Result<std::vector<std::string>> optionsForPlain(GitRunner& runner, const Deadline& deadline,
                                                   const std::string& dir, bool configSetsFilters);

 private:
  Result<std::vector<std::string>> workOut(GitRunner& runner, const Deadline& deadline,
                                           const std::string& dir) const;
  /// From the repository's own config files that may set drivers, as laid out.
  Result<std::vector<std::string>> optionsFrom(GitRunner& runner, const Deadline& deadline,
                                               const std::string& dir,
                                               const std::optional<OwnConfigFiles>& files) const;

  std::map<std::string, Result<std::vector<std::string>>> byFolder_;
  std::map<std::pair<std::string, std::vector<std::string>>, Result<std::string>> answers_;
};

}  // namespace orvane::engine
