/*
 * Decodes the configuration's bytes into a Config by way of a JSON tree. Tables pair each known
 * key with a decoder and the member it fills, and one generic loop walks an object's members
 * against such a table; nested objects go through the same loop with their own table. Each decoder
 * gets a `where` text that grows on the way down, so an error names the exact place. The byte
 * checks come before parsing, and text after the object is reported only once the object itself
 * has decoded.
 */
#include "engine/config_reader.h"

#include <limits>

#include "engine/json_tree.h"
#include "engine/json_writer.h"
#include "engine/letter_case.h"

namespace orvane::engine {

namespace {

using Type = JsonNode::Type;

Error typeError(const std::string& where, const char* expected) {
  return Error{where + " must be " + expected};
}

// Each decoder replaces its field whole: a key that occurs again replaces what
// the earlier occurrence gave, and null resets the field as if it were absent.

MaybeError decodeSwitch(const JsonNode& node, const std::string& where, std::optional<bool>& into) {
  // Unset stays distinct from false, so a reader of the settings can tell a missing switch from
  // one turned off.
  into.reset();
  if (node.type == Type::Null) return std::nullopt;
  if (node.type != Type::Boolean) return typeError(where, "true or false");
  into = node.boolean;
  return std::nullopt;
}

MaybeError decodeText(const JsonNode& node, const std::string& where, std::string& into) {
  into.clear();
  if (node.type == Type::Null) return std::nullopt;
  if (node.type != Type::String) return typeError(where, "a text");
  into = node.text;
  return std::nullopt;
}

// A path that holds a NUL would be cut there by every system call.
MaybeError refuseNul(const std::string& path, const std::string& where) {
  if (path.find('\0') == std::string::npos) return std::nullopt;
  return Error{where + " " + quoted(path) + " holds a NUL byte"};
}

// Keeps the order and any repeats. A null item becomes an empty entry and is not skipped: ["/a",
// null] gives "/a" and "". With `paths` set, each entry is also checked for a NUL.
MaybeError decodeTexts(const JsonNode& node, const std::string& where, std::vector<std::string>& into,
                       bool paths) {
  into.clear();
  if (node.type == Type::Null) return std::nullopt;
  if (node.type != Type::Array) return typeError(where, "a list of texts");
  for (const JsonNode& item : node.items) {
    into.emplace_back();
    if (MaybeError failed = decodeText(item, where + " entry", into.back())) return failed;
    if (paths) {
      if (MaybeError failed = refuseNul(into.back(), where + " entry")) return failed;
    }
  }
  return std::nullopt;
}

// Fixes the flag, since `field` needs a decoder that takes just three arguments.
MaybeError decodePaths(const JsonNode& node, const std::string& where, std::vector<std::string>& into) {
  return decodeTexts(node, where, into, true);
}

MaybeError decodeOrder(const JsonNode& node, const std::string& where, std::vector<std::string>& into) {
  return decodeTexts(node, where, into, false);
}

// Takes the whole signed 64-bit range: 9223372036854775807 is stored, and one more is out of
// range. Negative values pass here and are refused by loadConfig.
MaybeError decodeInterval(const JsonNode& node, const std::string& where, std::int64_t& into) {
  into = 0;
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

// One known key of an object and how its value is read.
template <typename Record>
struct Field {
  // Only the pointer is kept, so the text must live as long as the table; the rows below use
  // literals.
  const char* key;
  MaybeError (*decode)(const JsonNode& value, const std::string& where, Record& into);
};

// Reads each member through the field of its exact key. A key that names a
// field only in another letter case is refused, as the application reads keys
// exactly: both readers must give a file the same meaning.
template <typename Record, std::size_t N>
MaybeError decodeFields(const JsonNode& node, const std::string& where, const Field<Record> (&fields)[N],
                        const std::string& prefix, Record& into) {
  if (node.type != Type::Object) return typeError(where, "an object");
  for (const auto& [key, value] : node.members) {
    const Field<Record>* exact = nullptr;
    const Field<Record>* folded = nullptr;
    for (const Field<Record>& field : fields) {
      if (key == field.key) exact = &field;
      if (sameIgnoringCase(key, field.key)) folded = &field;
    }
    // For "PULL_FF" only `folded` is set, and the error asks for "pull_ff". An exact match takes
    // precedence over a folded one.
    if (exact == nullptr && folded != nullptr) {
      return Error{"key " + quoted(key) + " in " + where + " must be written " + quoted(folded->key)};
    }
    if (exact == nullptr) return Error{"unknown key " + quoted(key) + " in " + where};
    // The prefix builds the place named in errors: "safety_defaults." and "pull_ff" give
    // "safety_defaults.pull_ff", while top-level keys have an empty prefix.
    if (MaybeError failed = exact->decode(value, prefix + key, into)) return failed;
  }
  return std::nullopt;
}

// Left undefined on purpose of the match below: anything but a pointer to a member fails to
// compile.
template <typename MemberPointer>
struct RecordOf;
// Takes the member pointer's type apart to recover the record it belongs to, so a table row need
// not name it.
template <typename Record, typename Value>
struct RecordOf<Value Record::*> {
  using type = Record;
};

// The field `key` of a record, read into `Member` by `Decode`.
template <auto Member, auto Decode>
constexpr auto field(const char* key) {
  using Record = typename RecordOf<decltype(Member)>::type;
  // The lambda captures nothing, as `Member` and `Decode` are template arguments, and so converts
  // to the plain function pointer that Field holds.
  return Field<Record>{key, [](const JsonNode& value, const std::string& where, Record& into) {
                         return Decode(value, where, into.*Member);
                       }};
}

// A setting can be read from the file only through a row here, and the row's decoder must match
// the member's type. The texts of "publish" and "cleanup" are taken as written; their words are
// not checked at this stage.
const Field<SafetySettings> kSafetyFields[] = {
    field<&SafetySettings::PushExisting, decodeSwitch>("push_existing"),
    field<&SafetySettings::PullFF, decodeSwitch>("pull_ff"),
    field<&SafetySettings::Publish, decodeText>("publish"),
    field<&SafetySettings::PushTags, decodeSwitch>("push_tags"),
    field<&SafetySettings::PullRebase, decodeSwitch>("pull_rebase"),
    field<&SafetySettings::RewriteHistory, decodeSwitch>("rewrite_history"),
    field<&SafetySettings::Cleanup, decodeText>("cleanup"),
    field<&SafetySettings::DiscardWorktree, decodeSwitch>("discard_worktree"),
    field<&SafetySettings::DeleteRemote, decodeSwitch>("delete_remote"),
};

// Serves both the defaults and each repository's entry. Clearing the record first means an entry
// holds only what its own object sets, with nothing merged from an earlier one.
MaybeError decodeSafety(const JsonNode& node, const std::string& where, SafetySettings& into) {
  into = SafetySettings{};
  if (node.type == Type::Null) return std::nullopt;
  return decodeFields(node, where, kSafetyFields, where + ".", into);
}

MaybeError decodeRepoSafety(const JsonNode& node, const std::string& where,
                            std::map<std::string, SafetySettings>& into) {
  into.clear();
  if (node.type == Type::Null) return std::nullopt;
  if (node.type != Type::Object) return typeError(where, "an object");
  for (const auto& [key, value] : node.members) {
    // Indexing the map below creates the entry even for a null value, so such a path is present
    // with every setting at its default. An error inside one reads like: repo_safety
    // "/srv/app".pull_ff must be true or false.
    if (MaybeError failed = refuseNul(key, where + " key")) return failed;
    // A repeated path replaces the earlier entry.
    if (MaybeError failed = decodeSafety(value, where + " " + quoted(key), into[key])) return failed;
  }
  return std::nullopt;
}

const Field<Config> kConfigFields[] = {
    field<&Config::ExcludedRepos, decodePaths>("excluded_repos"),
    field<&Config::WatchedFolders, decodePaths>("watched_folders"),
    field<&Config::ProductionRepos, decodePaths>("production_repos"),
    field<&Config::IntervalSeconds, decodeInterval>("interval_seconds"),
    field<&Config::SafetyDefaults, decodeSafety>("safety_defaults"),
    field<&Config::RepoSafety, decodeRepoSafety>("repo_safety"),
    // The application's display order never reaches the file system here.
    field<&Config::RepositoryOrder, decodeOrder>("repository_order"),
};

MaybeError decodeConfig(const JsonNode& node, Config& into) {
  // Tested here for the clearer message; decodeFields would refuse the same node in more general
  // words.
  if (node.type != Type::Object) return Error{"the configuration must be a JSON object"};
  return decodeFields(node, "the configuration", kConfigFields, "", into);
}

}  // namespace

Result<Config> readConfig(std::string_view bytes) {
  // Cuts before the checks, so nothing past the limit can affect the result; shorter input is left
  // whole.
  bytes = bytes.substr(0, kConfigLimit);
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    return Error{"read config: byte-order mark before the JSON object"};
  }
  // The parser would take a NUL for the end of the input.
  if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
    return Error{"read config: NUL byte at offset " + std::to_string(nul)};
  }
  const JsonParse parse = parseJson(bytes);
  // An incomplete parse means no whole value was read. An error beside a complete one concerns
  // what follows it, and waits until after decoding: an unknown key is reported ahead of trailing
  // text.
  if (!parse.complete) return Error{"read config: " + parse.error};
  Config config;
  if (MaybeError failed = decodeConfig(parse.value, config)) {
    return wrapError("read config", *failed);
  }
  if (!parse.error.empty()) return Error{"config must contain one JSON object"};
  return config;
}

}  // namespace orvane::engine
