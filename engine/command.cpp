/*
 * Turns one argument list into one run of a verb. The first word is looked up in a table of
 * handlers, the other words are read and checked, and then an Engine is filled from the options
 * and the seams, given its configuration and handed to the handler. A failing step hands its error
 * back as a value and ends the run there; the outermost function writes it as the error object and
 * returns 1. The engine holds pointers to objects local to the run, so it must not be kept beyond
 * it.
 */
#include "engine/command.h"

#include <functional>

#include "engine/command_line.h"
#include "engine/environment.h"
#include "engine/plain_repository.h"
#include "engine/read_only_git.h"
#include "engine/reply.h"
#include "engine/verbs.h"

namespace orvane::engine {

namespace {

// Every verb, with the options it takes.
constexpr const char* kUsage =
    "usage: orvane-engine scan|discover [--config file]; "
    "orvane-engine cleanup-list [--config file] repo-path branch; "
    "orvane-engine push|pull|rebase|rewrite|push-tags|delete-remote [--config file] [--confirm repo-name] "
    "repo-path branch; "
    "orvane-engine publish [--config file] [--confirm repo-name] [--approve-publish] repo-path branch; "
    "orvane-engine cleanup [--config file] [--confirm repo-name] [--auto] [--discard-token token] repo-path branch; "
    "orvane-engine prune-worktrees [--config file] [--confirm repo-name] [--prune-token token] repo-path branch";

using VerbHandler = std::function<MaybeError(Engine&, const CommandLine&, const std::string&, Output&)>;

MaybeError runAction(Engine& engine, const CommandLine& line, const std::string& configPath,
                     Output& out) {
  // Both positional words are indexed without a test: checkCommandLine has already refused these
  // verbs unless exactly two were given.
  return actionVerb(engine,
                    ActionRequest{configPath, line.verb, line.positional[0], line.positional[1],
                                  line.confirm},
                    out);
}

struct Verb {
  const char* name;
  VerbHandler run;
};

// A row here is enough for validVerb to accept a word, but the options a verb takes are ruled in
// checkCommandLine and its read-only git is chosen in `command`, so a new verb may need all three.
// The rows that share runAction are told apart later by `line.verb`.
const Verb kVerbs[] = {
    {"scan", [](Engine& e, const CommandLine&, const std::string&, Output& out) { return scanVerb(e, out); }},
    {"discover", [](Engine& e, const CommandLine&, const std::string&, Output& out) { return discover(e, out); }},
    {"cleanup-list",
     [](Engine& e, const CommandLine& line, const std::string&, Output& out) {
       return cleanupListVerb(e, line.positional[0], out);  // the branch is not used
     }},
    {"push", runAction},      {"pull", runAction},          {"rebase", runAction},
    {"rewrite", runAction},   {"push-tags", runAction},     {"delete-remote", runAction},
    {"publish", runAction},   {"cleanup", runAction},       {"prune-worktrees", runAction},
};

const Verb* findVerb(std::string_view word) {
  for (const Verb& verb : kVerbs) {
    if (word == verb.name) return &verb;
  }
  return nullptr;
}

}  // namespace

bool validVerb(std::string_view word) { return findVerb(word) != nullptr; }

Result<std::string> defaultConfig(const std::vector<std::string>& environment) {
  std::string data = environmentValue(environment, "XDG_DATA_HOME");
  // With "data" here and HOME=/home/u the result is /home/u/.local/share/Orvane/config.json. HOME
  // is not looked at when the first variable is absolute.
  if (data.empty() || data[0] != '/') {  // a relative value is to be ignored
    const std::string home = environmentValue(environment, "HOME");
    if (home.empty()) return Error{"$HOME is not defined"};
    data = home + "/.local/share";
  }
  return data + "/Orvane/config.json";
}

MaybeError command(const std::vector<std::string>& args, Output& out, const RunSeams& seams) {
  if (args.empty()) return Error{kUsage};
  const Verb* verb = findVerb(args[0]);
  if (verb == nullptr) return Error{"unknown action " + quoted(args[0])};
  // Worked out before the options, so an unknown home fails even with "--config".
  Result<std::string> defaultPath = defaultConfig(seams.environment);
  if (!defaultPath) return defaultPath.error();

  CommandLine line;
  line.verb = args[0];
  if (MaybeError failed = readOptions({args.begin() + 1, args.end()}, line)) return failed;
  if (MaybeError failed = checkCommandLine(line)) return failed;

  Engine engine;
  engine.ctx = Deadline::after(seams.deadline);
  engine.runner = seams.runner;
  ReadOnlyGit readOnly;
  // A new verb that only reports has to be named here to get the read-only git.
  if (line.verb == "scan" || line.verb == "discover" || line.verb == "cleanup-list") engine.readOnly = &readOnly;
  engine.approvePublish = line.approvePublish;
  engine.discardToken = line.discardToken;
  engine.pruneToken = line.pruneToken;
  engine.autoCleanup = line.autoCleanup;
  // Declared outside the `if` because the engine keeps its address until the handler returns.
  std::optional<PlainRepositoryReader> plainReader;
  if (seams.readRepositoryFiles) {
    plainReader.emplace(seams.environment);
    if (plainReader->enabled()) engine.plainRepositories = &*plainReader;
  }
  // Tests the flag, not the text, so an empty "--config" value is passed on as it is and not
  // replaced by the default.
  const std::string configPath = line.configGiven ? line.configPath : *defaultPath;
  if (MaybeError failed = engine.loadConfig(configPath)) return failed;
  return verb->run(engine, line, configPath, out);
}

int execute(const std::vector<std::string>& args, Output& out, const RunSeams& seams) {
  MaybeError failed = command(args, out, seams);
  if (!failed) return 0;
  (void)out.write(errorObject(failed->message) + "\n");  // nothing is left to report a failure to
  return 1;
}

}  // namespace orvane::engine
