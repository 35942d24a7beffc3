#include "engine/config_reader.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/json_tree.h"
#include "engine/json_writer.h"

namespace orvane::engine {

namespace {

using Type = JsonNode::Type;

bool sameKey(std::string_view key, std::string_view field) {
  return key.size() == field.size() &&
         std::equal(key.begin(), key.end(), field.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

Error typeError(const std::string& where, const char* expected) {
  return Error{where + " must be " + expected};
}

// The decoders below treat null as "keep the field as it is", as a missing key.

MaybeError decodeSwitch(const JsonNode& node, const std::string& where, std::optional<bool>& into) {
  if (node.type == Type::Null) return std::nullopt;
  if (node.type != Type::Boolean) return typeError(where, "true or false");
  into = node.boolean;
  return std::nullopt;
}

MaybeError decodeText(const JsonNode& node, const std::string& where, std::string& into) {
  if (node.type == Type::Null) return std::nullopt;
  if (node.type != Type::String) return typeError(where, "a text");
  into = node.text;
  return std::nullopt;
}

MaybeError decodeTexts(const JsonNode& node, const std::string& where,
                       std::vector<std::string>& into) {
  if (node.type == Type::Null) {
    into.clear();
    return std::nullopt;
  }
  if (node.type != Type::Array) return typeError(where, "a list of texts");
  std::vector<std::string> texts;
  for (const JsonNode& item : node.items) {
    texts.emplace_back();
    if (MaybeError failed = decodeText(item, where + " entry", texts.back())) return failed;
  }
  into = std::move(texts);
  return std::nullopt;
}

MaybeError decodeInterval(const JsonNode& node, std::int64_t& into) {
  const std::string where = "interval_seconds";
  if (node.type == Type::Null) return std::nullopt;
  if (node.type == Type::Integer) {
    into = node.integer;
  } else if (node.type == Type::Unsigned &&
             node.unsignedInteger <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
    into = static_cast<std::int64_t>(node.unsignedInteger);
  } else if (node.type == Type::Unsigned) {
    return Error{where + " is out of range"};
  } else {
    return typeError(where, "a whole number");
  }
  return std::nullopt;
}

// Calls `field(key, value)` for each member; the callback returns false for a
// key it does not know, which is then the error.
template <typename Field>
MaybeError eachMember(const JsonNode& node, const std::string& where, Field field) {
  if (node.type != Type::Object) return typeError(where, "an object");
  for (const auto& [key, value] : node.members) {
    MaybeError failed;
    if (!field(key, value, failed)) return Error{"unknown key " + quoted(key) + " in " + where};
    if (failed) return failed;
  }
  return std::nullopt;
}

MaybeError decodeSafety(const JsonNode& node, const std::string& where, SafetySettings& into) {
  if (node.type == Type::Null) return std::nullopt;
  return eachMember(node, where, [&](const std::string& key, const JsonNode& value, MaybeError& failed) {
    const auto is = [&](const char* field) { return sameKey(key, field); };
    const std::string at = where + "." + key;
    if (is("push_existing")) failed = decodeSwitch(value, at, into.PushExisting);
    else if (is("pull_ff")) failed = decodeSwitch(value, at, into.PullFF);
    else if (is("publish")) failed = decodeText(value, at, into.Publish);
    else if (is("push_tags")) failed = decodeSwitch(value, at, into.PushTags);
    else if (is("pull_rebase")) failed = decodeSwitch(value, at, into.PullRebase);
    else if (is("rewrite_history")) failed = decodeSwitch(value, at, into.RewriteHistory);
    else if (is("cleanup")) failed = decodeText(value, at, into.Cleanup);
    else if (is("discard_worktree")) failed = decodeSwitch(value, at, into.DiscardWorktree);
    else if (is("delete_remote")) failed = decodeSwitch(value, at, into.DeleteRemote);
    else return false;
    return true;
  });
}

MaybeError decodeRepoSafety(const JsonNode& node, std::map<std::string, SafetySettings>& into) {
  if (node.type == Type::Null) return std::nullopt;
  return eachMember(node, "repo_safety", [&](const std::string& key, const JsonNode& value, MaybeError& failed) {
    SafetySettings settings;  // a repeated path replaces the earlier entry
    failed = decodeSafety(value, "repo_safety " + quoted(key), settings);
    into[key] = settings;
    return true;
  });
}

MaybeError decodeConfig(const JsonNode& node, Config& into) {
  if (node.type != Type::Object) return Error{"the configuration must be a JSON object"};
  return eachMember(node, "the configuration", [&](const std::string& key, const JsonNode& value, MaybeError& failed) {
    const auto is = [&](const char* field) { return sameKey(key, field); };
    if (is("excluded_repos")) failed = decodeTexts(value, "excluded_repos", into.ExcludedRepos);
    else if (is("watched_folders")) failed = decodeTexts(value, "watched_folders", into.WatchedFolders);
    else if (is("production_repos")) failed = decodeTexts(value, "production_repos", into.ProductionRepos);
    else if (is("interval_seconds")) failed = decodeInterval(value, into.IntervalSeconds);
    else if (is("safety_defaults")) failed = decodeSafety(value, "safety_defaults", into.SafetyDefaults);
    else if (is("repo_safety")) failed = decodeRepoSafety(value, into.RepoSafety);
    else if (is("repository_order")) failed = decodeTexts(value, "repository_order", into.RepositoryOrder);
    else return false;
    return true;
  });
}

}  // namespace

Result<Config> readConfig(std::string_view bytes) {
  bytes = bytes.substr(0, kConfigLimit);
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    return Error{"read config: byte-order mark before the JSON object"};
  }
  const JsonParse parse = parseJson(bytes);
  if (!parse.complete) return Error{"read config: " + parse.error};
  Config config;
  if (MaybeError failed = decodeConfig(parse.value, config)) {
    return wrapError("read config", *failed);
  }
  if (!parse.error.empty()) return Error{"config must contain one JSON object"};
  return config;
}

}  // namespace orvane::engine
