#include "engine/understood_config.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace orvane::engine {
namespace {

enum class Kind {
  Any,       // read by none of those commands, or as any text
  Text,      // a text that must be given: git stops at a key written alone
  Path,      // a text, with "~" only as "~/"
  Boolean,   // see gitBoolean
  Choice,    // one of the listed words, exactly
  BooleanOr, // a boolean or one of the listed words
  Integer,   // a decimal integer within the rule's bounds
  Refspec,   // a fetch or push refspec of plain ref names
  Refused,   // never understood
};

struct Rule {
  const char* key;
  Kind kind;
  std::initializer_list<const char*> words = {};
  long low = 0;
  long high = 0;
};

// Sections that none of those commands reads: only their syntax matters.
constexpr const char* kUnreadSections[] = {
    "add",       "alias",     "am",          "apply",    "blame",     "bundle",  "checkout",  "clean",
    "clone",     "column",    "commit",      "credential", "delta",   "diff",    "difftool",  "fetch",
    "filter",    "format",    "fsck",        "gc",       "github",    "gitflow", "gpg",       "grep",
    "gui",       "guitool",   "help",        "http",     "hub",       "imap",    "index",     "init",
    "instaweb",  "interactive", "lfs",       "log",      "maintenance", "merge", "mergetool", "notes",
    "protocol",  "pull",      "rebase",      "receive",  "repack",    "rerere",  "reset",     "safe",
    "sendemail", "stash",     "status",      "submodule", "svn",      "svn-remote", "tag",    "tar",
    "trace2",    "trailer",   "transfer",    "uploadarchive", "uploadpack", "versionsort", "web",
};

const std::initializer_list<Rule> kCoreRules = {
    {"filemode", Kind::Boolean},
    {"logallrefupdates", Kind::BooleanOr, {"always"}},
    {"precomposeunicode", Kind::Boolean},
    {"symlinks", Kind::Boolean},
    {"autocrlf", Kind::BooleanOr, {"input"}},
    {"safecrlf", Kind::BooleanOr, {"warn"}},
    {"quotepath", Kind::Boolean},
    {"trustctime", Kind::Boolean},
    {"checkstat", Kind::Choice, {"default", "minimal"}},
    {"editor", Kind::Text},
    {"pager", Kind::Text},
    {"excludesfile", Kind::Path},
    {"attributesfile", Kind::Path},
    {"hookspath", Kind::Path},
    {"sshcommand", Kind::Text},
    {"askpass", Kind::Text},
    {"whitespace", Kind::Text},
    {"eol", Kind::Choice, {"lf", "crlf", "native"}},
    {"untrackedcache", Kind::Text},  // any other word keeps the cache as it is
    {"preloadindex", Kind::Boolean},
    {"fsmonitor", Kind::Any},
    {"commitgraph", Kind::Boolean},
    {"multipackindex", Kind::Boolean},
    {"splitindex", Kind::Boolean},
    {"fscache", Kind::Boolean},
    {"longpaths", Kind::Boolean},
    {"compression", Kind::Integer, {}, -1, 9},
    {"loosecompression", Kind::Integer, {}, -1, 9},
};

const std::initializer_list<Rule> kUserRules = {
    {"name", Kind::Text}, {"email", Kind::Text}, {"signingkey", Kind::Text}, {"useconfigonly", Kind::Boolean}};
const std::initializer_list<Rule> kIdentityRules = {{"name", Kind::Text}, {"email", Kind::Text}};
const std::initializer_list<Rule> kI18nRules = {{"commitencoding", Kind::Text}, {"logoutputencoding", Kind::Text}};
const std::initializer_list<Rule> kBranchDefaults = {
    {"autosetupmerge", Kind::BooleanOr, {"always", "inherit", "simple"}},
    {"autosetuprebase", Kind::Choice, {"never", "local", "remote", "always"}},
    {"sort", Kind::Text},
};
const std::initializer_list<Rule> kBranchRules = {
    {"remote", Kind::Text}, {"pushremote", Kind::Text}, {"merge", Kind::Text}};
const std::initializer_list<Rule> kPushRules = {
    {"default", Kind::Choice, {"nothing", "matching", "simple", "upstream", "tracking", "current"}}};
const std::initializer_list<Rule> kMailmapRules = {{"file", Kind::Path}, {"blob", Kind::Text}};
const std::initializer_list<Rule> kColorRules = {
    {"ui", Kind::BooleanOr, {"always", "never", "auto"}},
    {"advice", Kind::BooleanOr, {"always", "never", "auto"}},
    {"pager", Kind::Boolean},
};
const std::initializer_list<Rule> kPagerRules = {{"color", Kind::Boolean}};
// Of these sections, other commands read the rest; every command reads these
// keys as it prepares the repository's settings, and stops at a bad value.
const std::initializer_list<Rule> kPackRules = {
    {"packsizelimit", Kind::Refused},
    {"compression", Kind::Integer, {}, -1, 9},
    {"usesparse", Kind::Boolean},
    {"readreverseindex", Kind::Boolean},
    {"usebitmapboundarytraversal", Kind::Boolean},
    {"usepathwalk", Kind::Boolean},
};
const std::initializer_list<Rule> kFetchRules = {
    {"negotiationalgorithm", Kind::Choice, {"consecutive", "default", "noop", "skipping"}},
    {"writecommitgraph", Kind::Boolean},
};
const std::initializer_list<Rule> kGcRules = {{"writecommitgraph", Kind::Boolean}};
const std::initializer_list<Rule> kIndexRules = {
    {"version", Kind::Integer, {}, -999999999, 999999999}, {"sparse", Kind::Boolean}, {"skiphash", Kind::Boolean}};
// Checked whenever a remote is read, the branch list's upstreams included.
const std::initializer_list<Rule> kTransferRules = {{"credentialsinurl", Kind::Choice, {"allow", "warn", "die"}}};
// A colour git cannot parse stops every command; colours are not vouched for.
const std::initializer_list<Rule> kAdviceColorRules = {{"hint", Kind::Refused}};
const std::initializer_list<Rule> kSparseRules = {{"expectfilesoutsideofpatterns", Kind::Boolean}};
const std::initializer_list<Rule> kWorktreeRules = {{"guessremote", Kind::Boolean}};
const std::initializer_list<Rule> kRemoteDefaults = {{"pushdefault", Kind::Text}};
const std::initializer_list<Rule> kRemoteRules = {
    {"url", Kind::Text},           {"pushurl", Kind::Text},         {"fetch", Kind::Refspec},
    {"push", Kind::Refspec},       {"mirror", Kind::Boolean},       {"skipdefaultupdate", Kind::Boolean},
    {"skipfetchall", Kind::Boolean}, {"prune", Kind::Boolean},      {"prunetags", Kind::Boolean},
    {"receivepack", Kind::Text},   {"uploadpack", Kind::Text},      {"tagopt", Kind::Text},
    {"proxy", Kind::Text},         {"proxyauthmethod", Kind::Text}, {"vcs", Kind::Text},
};
const std::initializer_list<Rule> kUrlRules = {{"insteadof", Kind::Text}, {"pushinsteadof", Kind::Text}};
const Rule kIncludePath{"path", Kind::Path};

bool sameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
         });
}

// An integer as git reads one: a leading zero makes it octal, so "010" is 8
// and "08" no number at all. Signs other than "-", other bases and unit
// suffixes are not vouched for.
std::optional<long> gitInteger(std::string_view text) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  const int base = digits.size() > 1 && digits.front() == '0' ? 8 : 10;
  long number = 0;
  for (char c : digits) {
    if (c < '0' || c >= '0' + base) return std::nullopt;
    number = number * base + (c - '0');
  }
  return negative ? -number : number;
}

bool integerWithin(std::string_view text, long low, long high) {
  const std::optional<long> number = gitInteger(text);
  return number && *number >= low && *number <= high;
}

bool oneOf(const std::string& value, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* word) { return value == word; });
}

// "[+]src[:dst]" (or "^src"), both sides plain ref names with at most one "*",
// and a "*" on one side exactly when there is one on the other. git refuses a
// negative refspec with a destination or naming an object id.
bool plainRefspec(std::string_view spec) {
  if (spec.starts_with('^')) {
    spec.remove_prefix(1);
    const bool objectId = spec.size() == 40 && std::all_of(spec.begin(), spec.end(), [](char c) {
                            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
                          });
    if (objectId || spec.find(':') != std::string_view::npos) return false;
  } else if (spec.starts_with('+')) {
    spec.remove_prefix(1);
  }
  const std::size_t colon = spec.find(':');
  const std::string_view source = spec.substr(0, colon);
  const std::string_view target = colon == std::string_view::npos ? std::string_view() : spec.substr(colon + 1);
  const auto stars = [](std::string_view side) { return std::count(side.begin(), side.end(), '*'); };
  const auto plainSide = [&](std::string_view side) {
    std::string name(side);
    std::replace(name.begin(), name.end(), '*', 'x');
    return stars(side) <= 1 && plainRefName(name);
  };
  if (!plainSide(source)) return false;
  if (colon == std::string_view::npos) return stars(source) == 0;
  return plainSide(target) && stars(source) == stars(target);
}

bool understoodValue(const Rule& rule, const std::optional<std::string>& value) {
  switch (rule.kind) {
    case Kind::Any: return true;
    case Kind::Text: return value.has_value();
    case Kind::Path: return value.has_value() && (!value->starts_with("~") || value->starts_with("~/"));
    case Kind::Boolean: return gitBoolean(value);
    case Kind::Choice: return value && oneOf(*value, rule.words);
    case Kind::BooleanOr: return gitBoolean(value) || (value && oneOf(*value, rule.words));
    case Kind::Integer: return value && integerWithin(*value, rule.low, rule.high);
    case Kind::Refspec: return value && plainRefspec(*value);
    case Kind::Refused: return false;
  }
  return false;
}

// Null when the section is not read at all; a key of a read section that the
// table does not list is ignored by git.
const std::initializer_list<Rule>* rulesFor(const ConfigVariable& v) {
  const bool sub = v.subsection.has_value();
  if (v.section == "core" && !sub) return &kCoreRules;
  if (v.section == "user" && !sub) return &kUserRules;
  if ((v.section == "author" || v.section == "committer") && !sub) return &kIdentityRules;
  if (v.section == "i18n" && !sub) return &kI18nRules;
  if (v.section == "branch") return sub ? &kBranchRules : &kBranchDefaults;
  if (v.section == "push" && !sub) return &kPushRules;
  if (v.section == "mailmap" && !sub) return &kMailmapRules;
  if (v.section == "color" && !sub) return &kColorRules;
  if (v.section == "pager" && !sub) return &kPagerRules;
  if (v.section == "pack" && !sub) return &kPackRules;
  if (v.section == "fetch" && !sub) return &kFetchRules;
  if (v.section == "gc" && !sub) return &kGcRules;
  if (v.section == "index" && !sub) return &kIndexRules;
  if (v.section == "transfer" && !sub) return &kTransferRules;
  if (v.section == "color" && sub && *v.subsection == "advice") return &kAdviceColorRules;
  if (v.section == "sparse" && !sub) return &kSparseRules;
  if (v.section == "worktree" && !sub) return &kWorktreeRules;
  if (v.section == "remote") return sub ? &kRemoteRules : &kRemoteDefaults;
  if (v.section == "url" && sub) return &kUrlRules;
  return nullptr;
}

MaybeError notUnderstood(const ConfigVariable& v) {
  std::string name = v.section;
  if (v.subsection) name += "." + *v.subsection;
  return Error{"config line " + std::to_string(v.line) + ": " + name + "." + v.key + " is not understood"};
}

// Variables that change the answers themselves, whatever their file.
bool changesAnswers(const ConfigVariable& v, ConfigScope scope) {
  if (v.section == "extensions") return true;
  if (v.section != "core" || v.subsection) return false;
  if (v.key == "ignorecase") return !gitBoolean(v.value) || gitBooleanValue(v.value);  // worktrees sort otherwise
  if (v.key == "worktree" || v.key == "sharedrepository") return true;
  if (v.key == "bare") return scope == ConfigScope::User || !gitBoolean(v.value) || gitBooleanValue(v.value);
  if (v.key == "repositoryformatversion") {
    return scope == ConfigScope::User || !v.value || (*v.value != "0" && *v.value != "1");
  }
  return false;
}

}  // namespace

bool gitBoolean(const std::optional<std::string>& value) {
  if (!value || value->empty()) return true;
  for (const char* word : {"true", "false", "yes", "no", "on", "off"}) {
    if (sameWord(*value, word)) return true;
  }
  return gitInteger(*value).has_value();
}

bool gitBooleanValue(const std::optional<std::string>& value) {
  if (!value) return true;
  if (value->empty()) return false;
  for (const char* word : {"true", "yes", "on"}) {
    if (sameWord(*value, word)) return true;
  }
  for (const char* word : {"false", "no", "off"}) {
    if (sameWord(*value, word)) return false;
  }
  return gitInteger(*value).value_or(0) != 0;
}

bool plainRefName(std::string_view name) {
  if (name.empty() || name.back() == '.' || name.find("..") != std::string_view::npos) return false;
  std::size_t at = 0;
  while (at <= name.size()) {
    std::size_t end = name.find('/', at);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(at, end - at);
    if (part.empty() || part.front() == '.' || part.ends_with(".lock")) return false;
    for (char c : part) {
      const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '+' || c == '-';
      if (!allowed) return false;
    }
    at = end + 1;
  }
  return true;
}

MaybeError checkUnderstood(const std::vector<ConfigVariable>& variables, ConfigScope scope) {
  for (const ConfigVariable& v : variables) {
    if (changesAnswers(v, scope)) return notUnderstood(v);
    if (v.section == "core" && !v.subsection &&
        (v.key == "ignorecase" || v.key == "bare" || v.key == "repositoryformatversion")) {
      continue;  // checked just above
    }
    if (v.section == "include" || v.section == "includeif") {
      // Only the user's files may include others; the caller reads them too.
      if (scope == ConfigScope::Repository || (v.key == "path" && !understoodValue(kIncludePath, v.value))) {
        return notUnderstood(v);
      }
      continue;
    }
    if (const auto* rules = rulesFor(v)) {
      const auto rule = std::find_if(rules->begin(), rules->end(), [&](const Rule& r) { return v.key == r.key; });
      if (rule == rules->end() ? v.section == "core" : !understoodValue(*rule, v.value)) return notUnderstood(v);
      continue;
    }
    if (v.section == "advice" && !v.subsection) {
      if (!gitBoolean(v.value)) return notUnderstood(v);
      continue;
    }
    const bool unread = std::any_of(std::begin(kUnreadSections), std::end(kUnreadSections),
                                    [&](const char* section) { return v.section == section; });
    // A known section with a subsection (color "diff", url without one) is read by other commands only.
    const bool otherCommands = (v.section == "color" || v.section == "pager") && v.subsection;
    if (!unread && !otherCommands && !(v.section == "url" && !v.subsection)) return notUnderstood(v);
  }
  return std::nullopt;
}

}  // namespace orvane::engine
