#include "engine/understood_config.h"

#include <algorithm>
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
  Size,          // a decimal count of bytes, with "k", "m" or "g" after it
  Abbrev,        // core.abbrev: an integer within the rule's bounds, "auto" or a false boolean
  Refspec,       // a fetch or push refspec of plain ref names
  Whitespace,    // core.whitespace: rules that git does not find contradictory
  OneCharacter,  // core.commentChar: one byte, or "auto"
  Never,         // not vouched for with any value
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

// Every variable that git reads as each command starts, or that the commands
// the reader stands in for read (the identity, the worktree list, the branch
// list with its upstreams and a remote's HEAD), with its value checked as git
// checks it: the key sweep of the tests finds them with the installed git.
// No other variable can change those answers or stop those commands, whatever
// its value, in whatever section: the commands that read them run through
// git itself. A listed variable of a value not vouched for makes the reader
// give up, which only costs git's time.
const Rule kReadByGit[] = {
    // core, read as every command starts
    {"core.filemode", Kind::Boolean},
    {"core.logallrefupdates", Kind::BooleanOr, {"always"}},
    {"core.precomposeunicode", Kind::Boolean},
    {"core.prefersymlinkrefs", Kind::Boolean},
    {"core.symlinks", Kind::Boolean},
    {"core.autocrlf", Kind::BooleanOr, {"input"}},
    {"core.safecrlf", Kind::BooleanOr, {"warn"}},
    {"core.checkroundtripencoding", Kind::Text},
    {"core.quotepath", Kind::Boolean},
    {"core.trustctime", Kind::Boolean},
    {"core.checkstat", Kind::Text},  // any other word than git's two is taken for the default
    {"core.editor", Kind::Text},
    {"core.askpass", Kind::Text},
    {"core.notesref", Kind::Text},
    {"core.excludesfile", Kind::Path},
    {"core.attributesfile", Kind::Path},
    {"core.hookspath", Kind::Path},
    {"core.whitespace", Kind::Whitespace},
    {"core.untrackedcache", Kind::Text},  // any other word keeps the cache as it is
    {"core.preloadindex", Kind::Boolean},
    {"core.commitgraph", Kind::Boolean},
    {"core.multipackindex", Kind::Boolean},
    {"core.usereplacerefs", Kind::Boolean},
    {"core.compression", Kind::Integer, {}, -1, 9},
    {"core.loosecompression", Kind::Integer, {}, -1, 9},
    {"core.bigfilethreshold", Kind::Size},
    {"core.packedgitlimit", Kind::Size},
    {"core.packedgitwindowsize", Kind::Size},
    {"core.deltabasecachelimit", Kind::Size},
    {"core.createobject", Kind::Choice, {"rename", "link"}},
    {"core.disambiguate", Kind::Choice, {"none", "commit", "committish", "tree", "treeish", "blob"}},
    {"core.fsync", Kind::Text},
    {"core.fsyncmethod", Kind::Text},
    {"core.fsyncobjectfiles", Kind::Boolean},
    {"core.ignorestat", Kind::Boolean},
    {"core.warnambiguousrefs", Kind::Boolean},
    {"core.abbrev", Kind::Abbrev, {}, 4, 40},
    {"core.commentchar", Kind::OneCharacter},
    {"core.sparsecheckout", Kind::Boolean},
    {"core.sparsecheckoutcone", Kind::Boolean},
    {"core.protecthfs", Kind::Boolean},
    {"core.protectntfs", Kind::Boolean},
    // who commits, and other settings of every command
    {"user.name", Kind::Text},
    {"user.email", Kind::Text},
    {"user.useconfigonly", Kind::Boolean},
    {"author.name", Kind::Text},
    {"author.email", Kind::Text},
    {"committer.name", Kind::Text},
    {"committer.email", Kind::Text},
    {"i18n.commitencoding", Kind::Text},
    {"i18n.logoutputencoding", Kind::Text},
    {"branch.autosetupmerge", Kind::BooleanOr, {"always", "inherit", "simple"}},
    {"branch.autosetuprebase", Kind::Choice, {"never", "local", "remote", "always"}},
    {"push.default", Kind::Choice, {"nothing", "matching", "simple", "upstream", "tracking", "current"}},
    {"mailmap.file", Kind::Path},
    {"mailmap.blob", Kind::Text},
    {"advice.*", Kind::Boolean},
    {"color.advice", Kind::BooleanOr, {"always", "never", "auto"}},
    {"color.advice.hint", Kind::Never},  // a colour, which git stops at when it cannot parse it
    {"color.pager", Kind::Boolean},
    {"pager.color", Kind::Boolean},
    {"pack.compression", Kind::Integer, {}, -1, 9},
    {"pack.packsizelimit", Kind::Size},
    // the repository's settings, read where a command first looks at objects
    {"pack.usesparse", Kind::Boolean},
    {"gc.writecommitgraph", Kind::Boolean},
    {"fetch.writecommitgraph", Kind::Boolean},
    {"fetch.negotiationalgorithm", Kind::Choice, {"consecutive", "default", "noop", "skipping"}},
    {"feature.experimental", Kind::Boolean},
    {"feature.manyfiles", Kind::Boolean},
    {"commitgraph.generationversion", Kind::Integer, {}, -kMaxInteger, kMaxInteger},
    {"commitgraph.readchangedpaths", Kind::Boolean},
    {"index.version", Kind::Integer, {}, -kMaxInteger, kMaxInteger},
    {"index.sparse", Kind::Boolean},
    {"sparse.expectfilesoutsideofpatterns", Kind::Boolean},
    {"worktree.guessremote", Kind::Boolean},
    // branches and remotes, read for the upstreams of the branch list
    {"branch.*.remote", Kind::Text},
    {"branch.*.pushremote", Kind::Text},
    {"branch.*.merge", Kind::Text},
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
};

// Read by git as it starts, from the system's and the user's files only:
// where it is written alone, git 2.39 crashes.
const Rule kReadFromTheUsersFiles[] = {{"trace2.*", Kind::Never}};

// The user's files may include others; what they bring in is read too.
const Rule kIncludePath{"include.path", Kind::Path};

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

// core.whitespace as git reads it: words split at commas, each after the
// blanks and commas before it, a "-" before one turning its rule off, and a
// word naming the first rule whose name starts with it; a word that names no
// rule only makes git warn, and a "-" alone ends the list. git stops where
// the rules ask for both tab-in-indent and indent-with-non-tab.
bool consistentWhitespace(std::string_view text) {
  constexpr std::string_view kRuleNames[] = {"trailing-space", "space-before-tab", "indent-with-non-tab",
                                             "cr-at-eol",      "blank-at-eol",     "blank-at-eof",
                                             "tab-in-indent"};
  bool tabInIndent = false, indentWithNonTab = false;  // both off by default
  for (;;) {
    text.remove_prefix(std::min(text.find_first_not_of(", \t\n\r"), text.size()));
    std::string_view word = text.substr(0, text.find(','));
    text.remove_prefix(word.size());
    const bool negated = word.starts_with('-');
    if (negated) word.remove_prefix(1);
    if (word.empty()) break;
    for (std::string_view rule : kRuleNames) {
      if (!rule.starts_with(word)) continue;
      if (rule == "tab-in-indent") tabInIndent = !negated;
      if (rule == "indent-with-non-tab") indentWithNonTab = !negated;
      break;
    }
  }
  return !(tabInIndent && indentWithNonTab);
}

// A count of bytes as git reads one: digits, then nothing or a unit ("k",
// "m", "g" in either case). Other bases and leading zeros are not vouched for.
bool gitSize(std::string_view text) {
  if (!text.empty() && (text.back() == 'k' || text.back() == 'K' || text.back() == 'm' || text.back() == 'M' ||
                        text.back() == 'g' || text.back() == 'G')) {
    text.remove_suffix(1);
  }
  if (text.empty() || text.size() > 12 || (text.size() > 1 && text.front() == '0')) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// core.abbrev: "auto", a boolean's false word (the full length), or a length.
bool gitAbbrev(const std::string& value, long low, long high) {
  if (sameWord(value, "auto") || value.empty()) return true;
  for (const char* word : {"false", "no", "off"}) {
    if (sameWord(value, word)) return true;
  }
  return integerWithin(value, low, high);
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
    case Kind::Size: return value && gitSize(*value);
    case Kind::Abbrev: return value && gitAbbrev(*value, rule.low, rule.high);
    case Kind::Refspec: return value && plainRefspec(*value);
    case Kind::Whitespace: return value && consistentWhitespace(*value);
    case Kind::OneCharacter: return value && (value->size() == 1 || sameWord(*value, "auto"));
    case Kind::Never: return false;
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
  if (!rule.starts_with(v.section) || rule.size() == v.section.size() || rule[v.section.size()] != '.') return false;
  const RuleName name = split(rule);
  if (name.section != v.section || name.subsection.has_value() != v.subsection.has_value()) return false;
  if (name.subsection && (*name.subsection == "*" ? v.subsection->empty() : *name.subsection != *v.subsection)) {
    return false;
  }
  return name.key == "*" || name.key == v.key;
}

template <std::size_t N>
const Rule* ruleFor(const Rule (&rules)[N], const ConfigVariable& v) {
  const auto found = std::find_if(std::begin(rules), std::end(rules), [&](const Rule& r) { return matches(r.name, v); });
  return found == std::end(rules) ? nullptr : found;
}

MaybeError notUnderstood(const ConfigVariable& v) {
  std::string name = v.section;
  if (v.subsection) name += "." + *v.subsection;
  return Error{"config line " + std::to_string(v.line) + ": " + name + "." + v.key + " is not understood"};
}

// Whether git reads variables of `section` by their subsection.
bool namesSubsections(const std::string& section) {
  return std::any_of(std::begin(kReadByGit), std::end(kReadByGit), [&](const Rule& rule) {
    const RuleName name = split(rule.name);
    return name.section == section && name.subsection == "*";
  });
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
    if (isInclude(v)) {
      // Only the user's files may include others; the caller reads them too.
      if (scope != ConfigScope::User || !understoodValue(kIncludePath, v.value)) return notUnderstood(v);
      continue;
    }
    // An empty name ("[branch \"\"]") stops git where it reads those names.
    if (v.subsection && v.subsection->empty() && namesSubsections(v.section)) return notUnderstood(v);
    const Rule* rule = ruleFor(kReadByGit, v);
    if (rule == nullptr && scope == ConfigScope::User) rule = ruleFor(kReadFromTheUsersFiles, v);
    if (rule != nullptr && !understoodValue(*rule, v.value)) return notUnderstood(v);
  }
  return std::nullopt;
}

bool isInclude(const ConfigVariable& v) {
  if (v.key != "path") return false;
  return (v.section == "include" && !v.subsection) || (v.section == "includeif" && v.subsection);
}

std::vector<std::string> checkedNames() {
  std::vector<std::string> names;
  for (const Rule& rule : kReadByGit) names.emplace_back(rule.name);
  for (const Rule& rule : kReadFromTheUsersFiles) names.emplace_back(rule.name);
  names.emplace_back(kIncludePath.name);
  names.emplace_back("includeif.*.path");
  return names;
}

}  // namespace orvane::engine
