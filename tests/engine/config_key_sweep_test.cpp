// Every variable that git documents, with a few hostile values, in the
// repository's config file and in the user's: wherever the file reader reads
// the repository, git must answer its branch list without an error, with the
// branches checked out where the reader says. A give-up is always right, so
// git is asked only where the reader reads. And every variable the reader
// vouches for must be one git documents: a misspelt name would vouch for a
// variable git reads otherwise.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "engine/plain_repository.h"
#include "engine/split_text.h"
#include "engine/understood_config.h"
#include "tests/engine/golden_workspace.h"

namespace orvane::engine {
namespace {

std::string lowered(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

bool wellFormedName(const std::string& line) {
  if (line.find('.') == std::string::npos || line.front() == '.' || line.back() == '.') return false;
  return std::all_of(line.begin(), line.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '-' || c == '<' || c == '>' || c == '*';
  });
}

// The names `git help --config` lists, each "<placeholder>" written "*".
std::vector<std::string> documentedNames(const std::string& listing) {
  std::vector<std::string> names;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    if (!wellFormedName(line)) continue;
    std::string name;
    for (std::size_t at = 0; at < line.size(); ++at) {
      if (line[at] != '<') {
        name += line[at];
        continue;
      }
      name += '*';
      at = line.find('>', at);
    }
    names.push_back(lowered(name));
  }
  return names;
}

// Whether `pattern`, "*" standing for one whole part, names `name`.
bool names(const std::string& pattern, const std::string& name) {
  const auto parts = [](const std::string& text) {
    const std::size_t first = text.find('.'), last = text.rfind('.');
    if (first == last) return std::vector<std::string>{text.substr(0, first), text.substr(first + 1)};
    return std::vector<std::string>{text.substr(0, first), text.substr(first + 1, last - first - 1),
                                    text.substr(last + 1)};
  };
  const std::vector<std::string> a = parts(pattern), b = parts(name);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && a[i] != "*" && b[i] != "*") return false;
  }
  return true;
}

// One variable as a file writes it, every "*" of its name a part "x".
std::string section(const std::string& name, const std::optional<std::string>& value) {
  std::string x = name;
  for (std::size_t at; (at = x.find('*')) != std::string::npos;) x.replace(at, 1, "x");
  const std::size_t first = x.find('.'), last = x.rfind('.');
  const std::string header = first == last ? x.substr(0, first)
                                           : x.substr(0, first) + " \"" + x.substr(first + 1, last - first - 1) + "\"";
  return "[" + header + "]\n\t" + x.substr(last + 1) + (value ? " = " + *value : "") + "\n";
}

class ConfigKeySweep : public testing::GoldenWorkspace {
 protected:
  ConfigKeySweep() {
    app = publishedRepository("app");
    git(app, {"worktree", "add", "-q", "-b", "side", path("w/app-side")});
  }

  Result<std::string> gitSays(const std::vector<std::string>& args) const {
    return ProcessGitRunner(environment()).run(Deadline::after(kRunDeadline), app, args);
  }

  std::vector<std::string> documented() const {
    const Result<std::string> listing = gitSays({"help", "--config"});
    EXPECT_TRUE(listing.ok()) << listing.error().message;
    return listing ? documentedNames(*listing) : std::vector<std::string>{};
  }

  static std::string read(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Each documented variable with each hostile value appended to `file`;
  // returns how many the reader read.
  int sweep(const std::string& file) {
    const std::string original = read(file);
    const std::vector<std::optional<std::string>> values = {
        std::nullopt, "", "bogus", "-1", "99999999999999999999", "~nobody-here/x"};
    int reads = 0;
    for (const std::string& name : documented()) {
      std::vector<std::optional<std::string>> tried = values;
      if (name == "core.whitespace") tried.push_back("tab-in-indent,indent-with-non-tab");
      for (const std::optional<std::string>& value : tried) {
        const std::string text = section(name, value);
        writeFile(file, original + text);
        const PlainRepositoryReader reader(environment());
        const std::optional<PlainRepository> plain = reader.enabled() ? reader.read(app) : std::nullopt;
        if (!plain) continue;
        ++reads;
        // The branches checked out, as git's branch list gives them.
        const Result<std::string> listed =
            gitSays({"for-each-ref", "--format=%(refname) %(objectname) %(worktreepath)", "refs/heads/"});
        if (!listed) {
          ADD_FAILURE() << text << "git: " << listed.error().message;
          continue;
        }
        std::set<std::string> gits, readers;
        for (const std::string& line : splitText(*listed, '\n')) {
          if (!line.ends_with(' ')) gits.insert(line);
        }
        for (const ListedWorktree& worktree : plain->listed) {
          readers.insert(worktree.branchRef + " " + worktree.head + " " + worktree.path);
        }
        EXPECT_EQ(readers, gits) << text;
      }
    }
    writeFile(file, original);
    RecordProperty("reads", reads);
    return reads;
  }

  std::string app;
};

TEST_F(ConfigKeySweep, WhereTheRepositorysFileIsReadGitAnswersTheSame) {
  EXPECT_GT(sweep(app + "/.git/config"), 0) << "the reader read no variable at all";
}

TEST_F(ConfigKeySweep, WhereTheUsersFileIsReadGitAnswersTheSame) {
  EXPECT_GT(sweep(home + "/.gitconfig"), 0) << "the reader read no variable at all";
}

TEST_F(ConfigKeySweep, EveryVariableTheReaderVouchesForIsOneGitDocuments) {
  const std::vector<std::string> known = documented();
  ASSERT_GT(known.size(), 500u);
  // Documented with the attributes that name them, not in git's list.
  const std::set<std::string> elsewhere = {"filter.*.process", "filter.*.required"};
  for (const std::string& rule : understoodNames()) {
    const bool listed = std::any_of(known.begin(), known.end(), [&](const std::string& name) {
      return name == rule || (rule.find('*') != std::string::npos && names(rule, name));
    });
    EXPECT_TRUE(listed || elsewhere.count(rule)) << rule << " is not a variable git documents";
  }
}

}  // namespace
}  // namespace orvane::engine
