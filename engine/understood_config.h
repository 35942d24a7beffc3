#pragma once

// Which configuration leaves git's answers about a repository's identity,
// worktree list, branch list and remotes' HEADs to what its files say: every
// variable that git reads as it starts or for those answers holds a value
// checked as git checks it, and nothing changes what git reads. A variable
// that neither git's start-up nor those commands read cannot change their
// answers, whatever its value and section. Anything else is not understood,
// and the repository is then asked through git itself.

#include <vector>

#include "engine/error.h"
#include "engine/repository_config_file.h"

namespace orvane::engine {

enum class ConfigScope {
  Repository,  // the repository's own config file
  User,        // the system's and the user's files, and the files they include
};

/// Null when every variable of one file is understood in `scope`. In the
/// user scope an include directive is understood; its file must be read too.
MaybeError checkUnderstood(const std::vector<ConfigVariable>& variables, ConfigScope scope);

/// Whether `v` is an include directive: "include.path" or "includeIf.<condition>.path".
bool isInclude(const ConfigVariable& v);

/// True for the values git reads as a boolean: none at all, "", true, false,
/// yes, no, on, off (in any case) and integers (octal after a leading zero).
bool gitBoolean(const std::optional<std::string>& value);

/// The value read as git reads a boolean; only for values `gitBoolean` accepts.
bool gitBooleanValue(const std::optional<std::string>& value);

}  // namespace orvane::engine
