#include "engine/repository_config_file.h"

#include "engine/folder_entries.h"

namespace orvane::engine {
namespace {

constexpr std::size_t kMaxConfigSize = 1 << 20;

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isKeyChar(char c) { return isAlpha(c) || isDigit(c) || c == '-'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads one line at a time; every failure names the line.
class ConfigParser {
 public:
  explicit ConfigParser(std::string_view text) : text_(text) {}

  Result<std::vector<ConfigVariable>> run() {
    if (text_.starts_with("\xEF\xBB\xBF")) return fail("byte order mark");
    if (text_.find('\0') != std::string_view::npos) return fail("NUL byte");
    if (text_.find('\r') != std::string_view::npos) return fail("carriage return");
    std::size_t at = 0;
    while (at < text_.size()) {
      std::size_t end = text_.find('\n', at);
      if (end == std::string_view::npos) end = text_.size();
      ++line_;
      if (MaybeError failed = parseLine(text_.substr(at, end - at))) return *failed;
      at = end + 1;
    }
    return std::move(variables_);
  }

 private:
  Error fail(const std::string& why) const {
    return Error{"config line " + std::to_string(line_) + ": " + why};
  }

  MaybeError parseLine(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at == line.size() || line[at] == '#' || line[at] == ';') return std::nullopt;
    if (line[at] == '[') return parseHeader(line, at + 1);
    return parseVariable(line, at);
  }

  MaybeError parseHeader(std::string_view line, std::size_t at) {
    std::string name;
    while (at < line.size() && isKeyChar(line[at])) name += lower(line[at++]);
    if (name.empty()) return fail("section without a name");
    std::optional<std::string> subsection;
    if (at < line.size() && isBlank(line[at])) {
      while (at < line.size() && isBlank(line[at])) ++at;
      if (at == line.size() || line[at] != '"') return fail("subsection without quotes");
      subsection.emplace();
      for (++at;; ++at) {
        if (at == line.size()) return fail("unterminated subsection");
        const char c = line[at];
        if (c == '"') break;
        if (c == '\\') {
          if (++at == line.size() || (line[at] != '\\' && line[at] != '"')) return fail("escape in subsection");
        }
        *subsection += line[at];
      }
      ++at;
    }
    if (at == line.size() || line[at] != ']') return fail("malformed section header");
    for (++at; at < line.size() && isBlank(line[at]); ++at) {
    }
    if (at < line.size() && line[at] != '#' && line[at] != ';') return fail("text after a section header");
    section_ = std::move(name);
    subsection_ = std::move(subsection);
    return std::nullopt;
  }

  MaybeError parseVariable(std::string_view line, std::size_t at) {
    if (section_.empty()) return fail("variable outside a section");
    if (!isAlpha(line[at])) return fail("malformed variable name");
    ConfigVariable variable{section_, subsection_, "", std::nullopt, line_};
    while (at < line.size() && isKeyChar(line[at])) variable.key += lower(line[at++]);
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at < line.size()) {
      if (line[at] != '=') return fail("malformed variable");
      auto value = parseValue(line.substr(at + 1));
      if (!value) return value.error();
      variable.value = std::move(*value);
    }
    variables_.push_back(std::move(variable));
    return std::nullopt;
  }

  // As git reads a value: blanks before it are dropped, each blank inside it
  // outside quotes becomes one space, blanks at its end go, quotes are taken
  // away and a comment outside quotes ends it.
  Result<std::string> parseValue(std::string_view text) {
    std::string value;
    bool quoted = false;
    std::size_t spaces = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
      char c = text[at];
      if (isBlank(c) && !quoted) {
        if (!value.empty()) ++spaces;
        continue;
      }
      if (!quoted && (c == '#' || c == ';')) break;
      value.append(spaces, ' ');
      spaces = 0;
      if (c == '\\') {
        if (++at == text.size()) return fail("continued line");
        switch (text[at]) {
          case 't': c = '\t'; break;
          case 'b': c = '\b'; break;
          case 'n': c = '\n'; break;
          case '\\':
          case '"': c = text[at]; break;
          default: return fail("unknown escape");
        }
        value += c;
        continue;
      }
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      value += c;
    }
    if (quoted) return fail("unterminated quote");
    return value;
  }

  std::string_view text_;
  int line_ = 0;
  std::string section_;
  std::optional<std::string> subsection_;
  std::vector<ConfigVariable> variables_;
};

}  // namespace

Result<std::vector<ConfigVariable>> parseConfigFile(std::string_view text) { return ConfigParser(text).run(); }

Result<std::vector<ConfigVariable>> readConfigFile(const std::string& path) {
  auto text = readRegularFile(path, kMaxConfigSize, FinalLink::Refuse);
  if (!text) return text.error();
  auto parsed = parseConfigFile(*text);
  if (!parsed) return wrapError(path, parsed.error());
  return parsed;
}

}  // namespace orvane::engine
