#include "engine/understood_config.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "engine/config_rules.h"
#include "engine/letter_case.h"
#include "engine/ref_names.h"

namespace orvane::engine {
namespace {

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
    if (isCommitId(spec, HexLetters::Either) || spec.find(':') != std::string_view::npos) return false;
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
  if (sameIgnoringCase(value, "auto") || value.empty()) return true;
  for (const char* word : {"false", "no", "off"}) {
    if (sameIgnoringCase(value, word)) return true;
  }
  return integerWithin(value, low, high);
}

bool understoodValue(const ConfigRule& rule, const std::optional<std::string>& value) {
  switch (rule.kind) {
    case ValueKind::Text: return value.has_value();
    case ValueKind::Path:
      return value && (!value->starts_with("~") || value->starts_with("~/")) && !value->starts_with("%(");
    case ValueKind::Boolean: return gitBoolean(value);
    case ValueKind::Choice: return value && oneOf(*value, rule.words);
    case ValueKind::BooleanOr: return gitBoolean(value) || (value && oneOf(*value, rule.words));
    case ValueKind::Integer: return value && integerWithin(*value, rule.low, rule.high);
    case ValueKind::Size: return value && gitSize(*value);
    case ValueKind::Abbrev: return value && gitAbbrev(*value, rule.low, rule.high);
    case ValueKind::Refspec: return value && plainRefspec(*value);
    case ValueKind::Whitespace: return value && consistentWhitespace(*value);
    case ValueKind::OneCharacter: return value && (value->size() == 1 || sameIgnoringCase(*value, "auto"));
    case ValueKind::Never: return false;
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
const ConfigRule* ruleFor(const ConfigRule (&rules)[N], const ConfigVariable& v) {
  const auto found =
      std::find_if(std::begin(rules), std::end(rules), [&](const ConfigRule& r) { return matches(r.name, v); });
  return found == std::end(rules) ? nullptr : found;
}

MaybeError notUnderstood(const ConfigVariable& v) {
  std::string name = v.section;
  if (v.subsection) name += "." + *v.subsection;
  return Error{"config line " + std::to_string(v.line) + ": " + name + "." + v.key + " is not understood"};
}

// Whether git reads variables of `section` by their subsection.
bool namesSubsections(const std::string& section) {
  return std::any_of(std::begin(kReadByGit), std::end(kReadByGit), [&](const ConfigRule& rule) {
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
    if (sameIgnoringCase(*value, word)) return true;
  }
  return gitInteger(*value).has_value();
}

bool gitBooleanValue(const std::optional<std::string>& value) {
  if (!value) return true;
  if (value->empty()) return false;
  for (const char* word : {"true", "yes", "on"}) {
    if (sameIgnoringCase(*value, word)) return true;
  }
  for (const char* word : {"false", "no", "off"}) {
    if (sameIgnoringCase(*value, word)) return false;
  }
  return gitInteger(*value).value_or(0) != 0;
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
    const ConfigRule* rule = ruleFor(kReadByGit, v);
    if (rule == nullptr && scope == ConfigScope::User) rule = ruleFor(kReadFromTheUsersFiles, v);
    if (rule != nullptr && !understoodValue(*rule, v.value)) return notUnderstood(v);
  }
  return std::nullopt;
}

bool isInclude(const ConfigVariable& v) {
  if (v.key != "path") return false;
  return (v.section == "include" && !v.subsection) || (v.section == "includeif" && v.subsection);
}

}  // namespace orvane::engine
