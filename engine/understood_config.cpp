#include "engine/understood_config.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace orvane::engine {
namespace {

enum class Kind {
  Text,          // a text that must be given: git stops at a key written alone
  Path,          // a text, with "~" only as "~/" and no "%(prefix)/"
  Boolean,       // see gitBoolean
  Choice,        // one of the listed words, exactly
  BooleanOr,     // a boolean or one of the listed words
  Integer,       // a decimal integer within the rule's bounds
  Refspec,       // a fetch or push refspec of plain ref names
  Whitespace,    // core.whitespace: known words that git does not find contradictory
  OneCharacter,  // core.commentChar: one byte, or "auto"
};

// A variable, written "section.key" or "section.subsection.key" in lower case
// but for the subsection; "*" stands for any key, or any subsection but an
// empty one.
struct Rule {
  const char* name;
  Kind kind;
  std::initializer_list<const char*> words = {};
  long low = 0;
  long high = 0;
};

constexpr long kMaxInteger = 999999999;

// Every variable the reader vouches for, with its value checked as git checks
// it. Those that git reads as every command starts (core, user, branch, push,
// advice, the repository's settings...) are checked as it does; the others,
// read only by the commands they belong to, must at least have a value. Any
// variable not listed makes the reader give up, as does a listed one of
// another value: giving up only costs git's time. Left off on purpose: trace2
// (read as git starts, where a key alone crashes it), colours read as git
// starts (color.advice.*), pack sizes, and sections of rarer commands.
const Rule kRules[] = {
    // core
    {"core.filemode", Kind::Boolean},
    {"core.logallrefupdates", Kind::BooleanOr, {"always"}},
    {"core.precomposeunicode", Kind::Boolean},
    {"core.symlinks", Kind::Boolean},
    {"core.autocrlf", Kind::BooleanOr, {"input"}},
    {"core.safecrlf", Kind::BooleanOr, {"warn"}},
    {"core.quotepath", Kind::Boolean},
    {"core.trustctime", Kind::Boolean},
    {"core.checkstat", Kind::Choice, {"default", "minimal"}},
    {"core.editor", Kind::Text},
    {"core.pager", Kind::Text},
    {"core.excludesfile", Kind::Path},
    {"core.attributesfile", Kind::Path},
    {"core.hookspath", Kind::Path},
    {"core.sshcommand", Kind::Text},
    {"core.askpass", Kind::Text},
    {"core.whitespace", Kind::Whitespace},
    {"core.eol", Kind::Choice, {"lf", "crlf", "native"}},
    {"core.untrackedcache", Kind::Text},  // any other word keeps the cache as it is
    {"core.preloadindex", Kind::Boolean},
    {"core.commitgraph", Kind::Boolean},
    {"core.multipackindex", Kind::Boolean},
    {"core.splitindex", Kind::Boolean},
    {"core.compression", Kind::Integer, {}, -1, 9},
    {"core.loosecompression", Kind::Integer, {}, -1, 9},
    {"core.ignorestat", Kind::Boolean},
    {"core.warnambiguousrefs", Kind::Boolean},
    {"core.abbrev", Kind::Integer, {}, 4, 40},
    {"core.commentchar", Kind::OneCharacter},
    {"core.sparsecheckout", Kind::Boolean},
    {"core.sparsecheckoutcone", Kind::Boolean},
    {"core.protecthfs", Kind::Boolean},
    {"core.protectntfs", Kind::Boolean},
    {"core.fsmonitor", Kind::Boolean},
    // who commits
    {"user.name", Kind::Text},
    {"user.email", Kind::Text},
    {"user.signingkey", Kind::Text},
    {"user.useconfigonly", Kind::Boolean},
    {"author.name", Kind::Text},
    {"author.email", Kind::Text},
    {"committer.name", Kind::Text},
    {"committer.email", Kind::Text},
    {"i18n.commitencoding", Kind::Text},
    {"i18n.logoutputencoding", Kind::Text},
    {"init.defaultbranch", Kind::Text},
    {"init.templatedir", Kind::Path},
    // branches and remotes
    {"branch.autosetupmerge", Kind::BooleanOr, {"always", "inherit", "simple"}},
    {"branch.autosetuprebase", Kind::Choice, {"never", "local", "remote", "always"}},
    {"branch.sort", Kind::Text},
    {"branch.*.remote", Kind::Text},
    {"branch.*.pushremote", Kind::Text},
    {"branch.*.merge", Kind::Text},
    {"branch.*.rebase", Kind::Text},
    {"branch.*.description", Kind::Text},
    {"remote.pushdefault", Kind::Text},
    {"remote.*.url", Kind::Text},
    {"remote.*.pushurl", Kind::Text},
    {"remote.*.fetch", Kind::Refspec},
    {"remote.*.push", Kind::Refspec},
    {"remote.*.mirror", Kind::Boolean},
    {"remote.*.skipdefaultupdate", Kind::Boolean},
    {"remote.*.skipfetchall", Kind::Boolean},
    {"remote.*.prune", Kind::Boolean},
    {"remote.*.prunetags", Kind::Boolean},
    {"remote.*.receivepack", Kind::Text},
    {"remote.*.uploadpack", Kind::Text},
    {"remote.*.tagopt", Kind::Text},
    {"remote.*.proxy", Kind::Text},
    {"remote.*.proxyauthmethod", Kind::Text},
    {"remote.*.vcs", Kind::Text},
    {"url.*.insteadof", Kind::Text},
    {"url.*.pushinsteadof", Kind::Text},
    // "die" stops git wherever a remote it reads holds a password.
    {"transfer.credentialsinurl", Kind::Choice, {"allow", "warn"}},
    {"protocol.*.allow", Kind::Choice, {"always", "never", "user"}},
    {"push.default", Kind::Choice, {"nothing", "matching", "simple", "upstream", "tracking", "current"}},
    {"push.autosetupremote", Kind::Boolean},
    {"push.followtags", Kind::Boolean},
    {"pull.rebase", Kind::BooleanOr, {"merges", "interactive"}},
    {"pull.ff", Kind::BooleanOr, {"only"}},
    {"fetch.prune", Kind::Boolean},
    {"fetch.prunetags", Kind::Boolean},
    {"fetch.parallel", Kind::Integer, {}, 0, kMaxInteger},
    {"fetch.negotiationalgorithm", Kind::Choice, {"consecutive", "default", "noop", "skipping"}},
    {"fetch.writecommitgraph", Kind::Boolean},
    {"worktree.guessremote", Kind::Boolean},
    // the repository's settings, read as every command starts
    {"pack.compression", Kind::Integer, {}, -1, 9},
    {"pack.usesparse", Kind::Boolean},
    {"gc.writecommitgraph", Kind::Boolean},
    {"gc.auto", Kind::Integer, {}, 0, kMaxInteger},
    {"gc.autodetach", Kind::Boolean},
    {"index.version", Kind::Integer, {}, -kMaxInteger, kMaxInteger},
    {"index.sparse", Kind::Boolean},
    {"sparse.expectfilesoutsideofpatterns", Kind::Boolean},
    // Read only for a repository owned by someone else, which the reader never reads.
    {"safe.directory", Kind::Path},
    {"mailmap.file", Kind::Path},
    {"mailmap.blob", Kind::Text},
    {"advice.*", Kind::Boolean},
    // colours and the pager
    {"color.ui", Kind::BooleanOr, {"always", "never", "auto"}},
    {"color.pager", Kind::Boolean},
    {"color.branch", Kind::BooleanOr, {"always", "never", "auto"}},
    {"color.diff", Kind::BooleanOr, {"always", "never", "auto"}},
    {"color.grep", Kind::BooleanOr, {"always", "never", "auto"}},
    {"color.interactive", Kind::BooleanOr, {"always", "never", "auto"}},
    {"color.status", Kind::BooleanOr, {"always", "never", "auto"}},
    {"color.branch.*", Kind::Text},
    {"color.diff.*", Kind::Text},
    {"color.decorate.*", Kind::Text},
    {"color.grep.*", Kind::Text},
    {"color.interactive.*", Kind::Text},
    {"color.status.*", Kind::Text},
    {"pager.*", Kind::Text},
    // the user's commands and tools, read only by the commands they serve
    {"alias.*", Kind::Text},
    {"credential.helper", Kind::Text},
    {"credential.usehttppath", Kind::Boolean},
    {"credential.username", Kind::Text},
    {"credential.*.*", Kind::Text},
    {"diff.tool", Kind::Text},
    {"diff.guitool", Kind::Text},
    {"diff.algorithm", Kind::Text},
    {"diff.colormoved", Kind::Text},
    {"diff.colormovedws", Kind::Text},
    {"diff.renames", Kind::Text},
    {"diff.mnemonicprefix", Kind::Boolean},
    {"diff.noprefix", Kind::Boolean},
    {"diff.submodule", Kind::Text},
    {"diff.external", Kind::Text},
    {"diff.*.textconv", Kind::Text},
    {"diff.*.binary", Kind::Boolean},
    {"diff.*.command", Kind::Text},
    {"diff.*.xfuncname", Kind::Text},
    {"difftool.prompt", Kind::Boolean},
    {"difftool.trustexitcode", Kind::Boolean},
    {"difftool.*.cmd", Kind::Text},
    {"difftool.*.path", Kind::Text},
    {"merge.tool", Kind::Text},
    {"merge.guitool", Kind::Text},
    {"merge.conflictstyle", Kind::Text},
    {"merge.ff", Kind::BooleanOr, {"only"}},
    {"merge.log", Kind::Text},
    {"merge.renames", Kind::Text},
    {"merge.autostash", Kind::Boolean},
    {"merge.*.driver", Kind::Text},
    {"merge.*.name", Kind::Text},
    {"mergetool.prompt", Kind::Boolean},
    {"mergetool.keepbackup", Kind::Boolean},
    {"mergetool.keeptemporaries", Kind::Boolean},
    {"mergetool.writetotemp", Kind::Boolean},
    {"mergetool.*.cmd", Kind::Text},
    {"mergetool.*.path", Kind::Text},
    {"mergetool.*.trustexitcode", Kind::Boolean},
    {"rebase.autostash", Kind::Boolean},
    {"rebase.autosquash", Kind::Boolean},
    {"rebase.updaterefs", Kind::Boolean},
    {"commit.verbose", Kind::Text},
    {"commit.gpgsign", Kind::Boolean},
    {"commit.template", Kind::Path},
    {"tag.gpgsign", Kind::Boolean},
    {"tag.sort", Kind::Text},
    {"gpg.program", Kind::Text},
    {"gpg.format", Kind::Text},
    {"gpg.*.program", Kind::Text},
    {"log.date", Kind::Text},
    {"log.decorate", Kind::Text},
    {"log.abbrevcommit", Kind::Boolean},
    {"status.showuntrackedfiles", Kind::Text},
    {"status.short", Kind::Boolean},
    {"status.branch", Kind::Boolean},
    {"status.submodulesummary", Kind::Text},
    {"help.autocorrect", Kind::Text},
    {"rerere.enabled", Kind::Boolean},
    {"submodule.recurse", Kind::Boolean},
    {"http.postbuffer", Kind::Text},
    {"http.sslverify", Kind::Boolean},
    {"filter.*.clean", Kind::Text},
    {"filter.*.smudge", Kind::Text},
    {"filter.*.process", Kind::Text},
    {"filter.*.required", Kind::Boolean},
};

// The user's files may include others; what they bring in is read too.
const Rule kIncludeRules[] = {{"include.path", Kind::Path}, {"includeif.*.path", Kind::Path}};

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

// core.whitespace as git reads it: words split at commas, blanks before each
// skipped, each optionally negated by a leading "-". git stops where the
// result asks for both tab-in-indent and indent-with-non-tab. Only whole
// words it knows are vouched for (git also takes a word's first letters).
bool consistentWhitespace(std::string_view text) {
  bool tabInIndent = false, indentWithNonTab = false;
  while (true) {
    const std::size_t start = text.find_first_not_of(", \t\n\r");
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const std::size_t comma = std::min(text.find(','), text.size());
    std::string_view word = text.substr(0, comma);
    text.remove_prefix(comma);
    const bool negated = word.starts_with('-');
    if (negated) word.remove_prefix(1);
    if (word == "tab-in-indent") {
      tabInIndent = !negated;
    } else if (word == "indent-with-non-tab") {
      indentWithNonTab = !negated;
    } else if (!oneOf(std::string(word),
                      {"trailing-space", "space-before-tab", "cr-at-eol", "blank-at-eol", "blank-at-eof"})) {
      return false;
    }
  }
  return !(tabInIndent && indentWithNonTab);
}

bool understoodValue(const Rule& rule, const std::optional<std::string>& value) {
  switch (rule.kind) {
    case Kind::Text: return value.has_value();
    case Kind::Path:
      return value && (!value->starts_with("~") || value->starts_with("~/")) && !value->starts_with("%(");
    case Kind::Boolean: return gitBoolean(value);
    case Kind::Choice: return value && oneOf(*value, rule.words);
    case Kind::BooleanOr: return gitBoolean(value) || (value && oneOf(*value, rule.words));
    case Kind::Integer: return value && integerWithin(*value, rule.low, rule.high);
    case Kind::Refspec: return value && plainRefspec(*value);
    case Kind::Whitespace: return value && consistentWhitespace(*value);
    case Kind::OneCharacter: return value && (value->size() == 1 || sameWord(*value, "auto"));
  }
  return false;
}

// The parts of a rule's name: its section, subsection (null for none) and key.
struct RuleName {
  std::string_view section;
  std::optional<std::string_view> subsection;
  std::string_view key;
};

RuleName split(std::string_view name) {
  const std::size_t first = name.find('.'), last = name.rfind('.');
  if (first == last) return {name.substr(0, first), std::nullopt, name.substr(first + 1)};
  return {name.substr(0, first), name.substr(first + 1, last - first - 1), name.substr(last + 1)};
}

bool matches(std::string_view rule, const ConfigVariable& v) {
  const RuleName name = split(rule);
  if (name.section != v.section || name.subsection.has_value() != v.subsection.has_value()) return false;
  if (name.subsection && *name.subsection != "*" && *name.subsection != *v.subsection) return false;
  return name.key == "*" || name.key == v.key;
}

template <std::size_t N>
const Rule* ruleFor(const Rule (&rules)[N], const ConfigVariable& v) {
  // An empty subsection ("[branch \"\"]") stops git where it reads the section.
  if (v.subsection && v.subsection->empty()) return nullptr;
  const auto found = std::find_if(std::begin(rules), std::end(rules), [&](const Rule& r) { return matches(r.name, v); });
  return found == std::end(rules) ? nullptr : found;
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
      const Rule* include = scope == ConfigScope::User ? ruleFor(kIncludeRules, v) : nullptr;
      if (include == nullptr || !understoodValue(*include, v.value)) return notUnderstood(v);
      continue;
    }
    const Rule* rule = ruleFor(kRules, v);
    if (rule == nullptr || !understoodValue(*rule, v.value)) return notUnderstood(v);
  }
  return std::nullopt;
}

std::vector<std::string> understoodNames() {
  std::vector<std::string> names;
  for (const Rule& rule : kRules) names.emplace_back(rule.name);
  for (const Rule& rule : kIncludeRules) names.emplace_back(rule.name);
  return names;
}

}  // namespace orvane::engine
