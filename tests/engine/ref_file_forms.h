#pragma once

// Texts of a loose ref file that git never writes, as a hand, an editor or
// another tool may leave them: those git still reads as the commit, and
// those it takes for a broken ref.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::engine::testing {

struct RefFileForm {
  const char* name;
  std::string (*text)(const std::string& id);  // the file's text for the commit `id`
  bool readByGit;                               // git takes it for that commit
};

inline std::string upperCase(std::string text) {
  for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return text;
}

inline const std::vector<RefFileForm>& refFileForms() {
  static const std::vector<RefFileForm> forms = {
      {"NoNewline", [](const std::string& id) { return id; }, true},
      {"CapitalHex", [](const std::string& id) { return upperCase(id) + "\n"; }, true},
      {"WordAfter", [](const std::string& id) { return id + " junk\n"; }, true},
      {"Tab", [](const std::string& id) { return id + "\t"; }, true},
      {"CrLf", [](const std::string& id) { return id + "\r\n"; }, true},
      {"TwoNewlines", [](const std::string& id) { return id + "\n\n"; }, true},
      {"NulThenJunk", [](const std::string& id) { return id + std::string(1, '\0') + "junk"; }, true},
      {"SpaceAfter", [](const std::string& id) { return id + " "; }, true},
      {"LeadingSpace", [](const std::string& id) { return " " + id + "\n"; }, false},
      {"ShortId", [](const std::string& id) { return id.substr(0, 39) + "\n"; }, false},
      {"EightyDigits", [](const std::string& id) { return id + id + "\n"; }, false},
      // White space of C's that git does not count as such there.
      {"VerticalTab", [](const std::string& id) { return id + "\v\n"; }, false},
      // git resolves the name to it, but lists the ref as broken.
      {"NullId", [](const std::string&) { return std::string(40, '0') + "\n"; }, false},
  };
  return forms;
}

/// The form named `name`.
inline const RefFileForm& refFileForm(std::string_view name) {
  for (const RefFileForm& form : refFileForms()) {
    if (form.name == name) return form;
  }
  throw std::invalid_argument("no ref file form " + std::string(name));
}

}  // namespace orvane::engine::testing
