/*
 * Splits the words after the verb into options and positional words, then checks that they fit the
 * verb. Reading knows nothing of the verb and stores every option it recognises; the check then
 * refuses those the verb does not take. So `verb` must be set and reading finished before the
 * check.
 */
#include "engine/command_line.h"

#include "engine/json_writer.h"

namespace orvane::engine {

namespace {

constexpr const char* kVerbUsage =
    "usage: scan --config file; push|pull [--config file] [--confirm repo-name] repo-path branch";

// Points into `line`, so the caller stores the next word straight into the field. Words are
// compared whole: "--config=file" gives null here and is then refused as unsupported.
std::string* valueOption(const std::string& word, CommandLine& line) {
  if (word == "--config") return &line.configPath;
  if (word == "--confirm") return &line.confirm;
  if (word == "--discard-token") return &line.discardToken;
  if (word == "--prune-token") return &line.pruneToken;
  return nullptr;
}

}  // namespace

MaybeError readOptions(const std::vector<std::string>& words, CommandLine& line) {
  // No word of a real command line can hold one; a path with it would be cut short.
  for (const std::string& word : words) {
    if (word.find('\0') != std::string::npos) return Error{"argument " + quoted(word) + " holds a NUL byte"};
  }
  for (std::size_t at = 0; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (word == "--auto") {
      line.autoCleanup = true;
    } else if (word == "--approve-publish") {
      line.approvePublish = true;
    } else if (std::string* value = valueOption(word, line)) {
      // "--confirm" as the last word fails here, while "--confirm --auto" stores "--auto" as the
      // name and leaves autoCleanup false.
      if (at + 1 == words.size()) return Error{word + " requires a value"};
      *value = words[++at];
      line.configGiven = line.configGiven || word == "--config";
    } else if (!word.empty() && word[0] == '-') {
      return Error{"unsupported option " + quoted(word) + "; only single-branch actions are allowed"};
    } else {
      line.positional.push_back(word);
    }
  }
  return std::nullopt;
}

MaybeError checkCommandLine(const CommandLine& line) {
  const std::string& verb = line.verb;
  const bool listing = verb == "scan" || verb == "discover";
  // Every verb but the two listings needs two positional words, even cleanup-list, which ignores
  // the second. Handlers index them relying on this.
  if (listing ? !line.positional.empty() || !line.confirm.empty() : line.positional.size() != 2) {
    return Error{kVerbUsage};
  }
  // A token given with an empty value counts as not given.
  const bool applies = (!line.approvePublish || verb == "publish") &&
                       (line.discardToken.empty() || verb == "cleanup") &&
                       (line.pruneToken.empty() || verb == "prune-worktrees") &&
                       (!line.autoCleanup || verb == "cleanup");
  if (!applies) return Error{"option does not apply to this action"};
  return std::nullopt;
}

}  // namespace orvane::engine
