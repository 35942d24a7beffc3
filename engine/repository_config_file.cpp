#include "engine/repository_config_file.h"

namespace orvane::engine {
namespace {

constexpr std::size_t kMaxConfigSize = 1 << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// git's own character classes: ASCII only, and no vertical tab or form feed
// among the blanks.
bool isAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isKeyChar(int c) { return isAlpha(c) || isDigit(c) || c == '-'; }
bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
char lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// Reads the text one character at a time, as git does: "\r\n" is one end of
// line, and the end of the text reads as an end of line too.
class ConfigParser {
 public:
  explicit ConfigParser(std::string_view text) : text_(text) {}

  Result<std::vector<ConfigVariable>> run() {
    if (text_.find('\0') != std::string_view::npos) return fail("NUL byte");
    if (text_.starts_with(kByteOrderMark)) {
      at_ = kByteOrderMark.size();
    } else if (!text_.empty() && text_.front() == kByteOrderMark.front()) {
      return fail("part of a byte order mark");  // git refuses a partial one
    }
    bool comment = false;
    for (;;) {
      const int c = next();
      if (c == '\n') {
        if (end_) return std::move(variables_);
        comment = false;
        continue;
      }
      if (comment || isSpace(c)) continue;
      if (c == '#' || c == ';') {
        comment = true;
        continue;
      }
      if (c == '[') {
        if (MaybeError failed = parseHeader()) return *failed;
        continue;
      }
      if (!isAlpha(c)) return fail("malformed variable name");
      if (MaybeError failed = parseVariable(c)) return *failed;
    }
  }

 private:
  Error fail(const std::string& why) const { return Error{"config line " + std::to_string(line_) + ": " + why}; }

  int next() {
    if (at_ >= text_.size()) {
      end_ = true;
      return '\n';
    }
    char c = text_[at_++];
    if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') c = text_[at_++];
    if (c == '\n') ++line_;
    return static_cast<unsigned char>(c);
  }

  // "[section]", "[section "subsection"]" or the older "[section.subsection]",
  // whose subsection git lower-cases. A variable may follow on the same line.
  MaybeError parseHeader() {
    std::string name;
    for (;;) {
      const int c = next();
      if (end_) return fail("unterminated section header");
      if (c == ']') break;
      if (isSpace(c)) return parseQuotedSubsection(name, c);
      if (!isKeyChar(c) && c != '.') return fail("malformed section header");
      name += lower(c);
    }
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) return setSection(std::move(name), std::nullopt);
    std::string subsection = name.substr(dot + 1);
    name.resize(dot);
    if (subsection.empty() || subsection.front() == '.' || subsection.back() == '.' ||
        subsection.find("..") != std::string::npos) {
      return fail("empty part in a section name");
    }
    return setSection(std::move(name), std::move(subsection));
  }

  MaybeError parseQuotedSubsection(std::string& name, int c) {
    do {
      if (c == '\n') return fail("unterminated section header");
      c = next();
    } while (isSpace(c));
    if (c != '"') return fail("subsection without quotes");
    // git would join a dotted section to its subsection.
    if (name.find('.') != std::string::npos) return fail("dotted section with a quoted subsection");
    std::string subsection;
    for (;;) {
      c = next();
      if (c == '\n') return fail("unterminated subsection");
      if (c == '"') break;
      if (c == '\\') {
        c = next();  // any character stands for itself
        if (c == '\n') return fail("unterminated subsection");
      }
      subsection += static_cast<char>(c);
    }
    if (next() != ']') return fail("malformed section header");
    return setSection(std::move(name), std::move(subsection));
  }

  MaybeError setSection(std::string name, std::optional<std::string> subsection) {
    if (name.empty()) return fail("section without a name");
    section_ = std::move(name);
    subsection_ = std::move(subsection);
    return std::nullopt;
  }

  MaybeError parseVariable(int c) {
    if (section_.empty()) return fail("variable outside a section");
    ConfigVariable variable{section_, subsection_, std::string(1, lower(c)), std::nullopt, line_};
    for (;;) {
      c = next();
      if (end_ || !isKeyChar(c)) break;
      variable.key += lower(c);
    }
    while (c == ' ' || c == '\t') c = next();
    if (c != '\n') {
      if (c != '=') return fail("malformed variable");
      auto value = parseValue();
      if (!value) return value.error();
      variable.value = std::move(*value);
    }
    variables_.push_back(std::move(variable));
    return std::nullopt;
  }

  // As git reads a value: blanks before it are dropped, each blank inside it
  // outside quotes becomes one space, blanks at its end go, quotes are taken
  // away, a comment outside quotes ends it, and a backslash at the end of a
  // line continues it on the next.
  Result<std::string> parseValue() {
    std::string value;
    bool quoted = false, comment = false;
    std::size_t spaces = 0;
    for (;;) {
      int c = next();
      if (c == '\n') {
        if (quoted) return fail("unterminated quote");
        return value;
      }
      if (comment) continue;
      if (isSpace(c) && !quoted) {
        if (!value.empty()) ++spaces;
        continue;
      }
      if (!quoted && (c == '#' || c == ';')) {
        comment = true;
        continue;
      }
      value.append(spaces, ' ');
      spaces = 0;
      if (c == '\\') {
        c = next();
        switch (c) {
          case '\n': continue;
          case 't': c = '\t'; break;
          case 'b': c = '\b'; break;
          case 'n': c = '\n'; break;
          case '\\':
          case '"': break;
          default: return fail("unknown escape");
        }
        value += static_cast<char>(c);
        continue;
      }
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      value += static_cast<char>(c);
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool end_ = false;
  int line_ = 1;
  std::string section_;
  std::optional<std::string> subsection_;
  std::vector<ConfigVariable> variables_;
};

}  // namespace

Result<std::vector<ConfigVariable>> parseConfigFile(std::string_view text) { return ConfigParser(text).run(); }

Result<std::vector<ConfigVariable>> readConfigFile(const std::string& path, FinalLink link) {
  auto text = readRegularFile(path, kMaxConfigSize, link);
  if (!text) return text.error();
  auto parsed = parseConfigFile(*text);
  if (!parsed) return wrapError(path, parsed.error());
  return parsed;
}

}  // namespace orvane::engine
