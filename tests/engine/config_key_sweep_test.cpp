// Every variable git knows, with a few hostile values each, in the
// repository's config file and in the user's, and every variable of git's own
// in the environment: wherever the file reader still reads, each command it
// stands in for (the identity, the worktree list, the branch list with its
// upstreams, a remote's HEAD) must answer exactly as without the variable, and
// the reader as it did then; and the engine's scan and cleanup list of another
// repository must reply byte for byte as with the reader off. The names come from `git help --config` and from
// the installed git program itself, so a git that starts reading a variable
// fails here instead of for a user. Giving up is always right, so git is only
// asked about what the reader reads: all such cases of a file at once, halved
// only where an answer changes, to tell the case that changed it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "engine/canonical_path.h"
#include "engine/config_rules.h"
#include "engine/plain_repository.h"
#include "engine/repository_config_file.h"
#include "engine/repository_inspector.h"
#include "engine/understood_config.h"
#include "engine/worktree_list.h"
#include "tests/engine/golden_workspace.h"
#include "tests/engine/ref_file_forms.h"

namespace orvane::engine {
namespace {

std::string lowered(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

bool keyCharacters(const std::string& part) {
  return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// A variable name as git reads one, in lower case, each placeholder ("<name>",
// "*", "%s") written "*"; nothing for what cannot be one.
std::optional<std::string> variableName(std::string text) {
  for (const char* placeholder : {"%s", "*"}) {
    for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;) {
      text.replace(at, std::strlen(placeholder), "\x01");
    }
  }
  for (std::size_t at; (at = text.find('<')) != std::string::npos;) {
    const std::size_t end = text.find('>', at);
    if (end == std::string::npos) return std::nullopt;
    text.replace(at, end - at + 1, "\x01");
  }
  if (text.ends_with('.')) text += '\x01';  // a family read by its prefix
  text = lowered(text);
  const std::size_t first = text.find('.'), last = text.rfind('.');
  if (first == std::string::npos || first == 0 || last + 1 == text.size()) return std::nullopt;
  const auto part = [](std::string piece) {
    std::replace(piece.begin(), piece.end(), '\x01', 'x');
    return piece;
  };
  const std::string section = part(text.substr(0, first)), key = part(text.substr(last + 1));
  if (!keyCharacters(section) || !keyCharacters(key) || !(key[0] >= 'a' && key[0] <= 'z')) return std::nullopt;
  std::string name = text;
  std::replace(name.begin(), name.end(), '\x01', '*');
  return name;
}

// Runs of the characters names are made of, as many as `keep` takes, in the
// git program, whose builtins are the commands the reader stands in for.
std::set<std::string> programStrings(const std::string& execPath, const std::function<bool(char)>& allowed,
                                     const std::function<bool(std::string_view)>& keep) {
  const std::string bytes = testing::readFile(execPath + "/git");
  std::set<std::string> found;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = at;
    while (end < bytes.size() && allowed(bytes[end])) ++end;
    const std::string_view run = std::string_view(bytes).substr(at, end - at);
    if (run.size() >= 4 && keep(run)) found.emplace(run);
    at = end + 1;
  }
  return found;
}

// The variables `git help --config` lists and those the git program names.
std::set<std::string> knownVariables(const std::string& documentation, const std::string& execPath) {
  std::set<std::string> known;
  std::istringstream lines(documentation);
  for (std::string line; std::getline(lines, line);) {
    if (auto name = variableName(line)) known.insert(*name);
  }
  const auto nameCharacter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '%';
  };
  const auto named = [](std::string_view text) { return text.find('.') != std::string_view::npos; };
  for (const std::string& text : programStrings(execPath, nameCharacter, named)) {
    if (auto name = variableName(text)) known.insert(*name);
  }
  return known;
}

// The names of git's own environment variables that the git program holds.
std::set<std::string> knownEnvironmentVariables(const std::string& execPath) {
  const auto nameCharacter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
  const auto named = [](std::string_view text) {
    return text.starts_with("GIT_") && text.size() > 4 && !text.ends_with('_');
  };
  return programStrings(execPath, nameCharacter, named);
}

// One variable's section header: its section, and its subsection if it has one.
struct Section {
  std::string name;
  std::optional<std::string> subsection;
  std::string header(const std::optional<std::string>& other = std::nullopt) const {
    if (!subsection) return "[" + name + "]\n";
    return "[" + name + " \"" + other.value_or(*subsection) + "\"]\n";
  }
};

std::string line(const std::string& key, const std::optional<std::string>& value) {
  return "\t" + key + (value ? " = " + *value : "") + "\n";
}

// How one case writes its variable; nothing where it does not apply.
struct Variant {
  const char* what;
  std::function<std::optional<std::string>(const Section& section, const std::string& key)> text;
};

std::vector<Variant> variants() {
  std::vector<Variant> all;
  const std::vector<std::pair<const char*, std::optional<std::string>>> values = {
      {"no value", std::nullopt}, {"empty", ""}, {"bogus", "bogus"}, {"-1", "-1"},
      {"a huge number", "99999999999999999999"}, {"another user's home", "~nobody-here/x"},
      {"a continued line", "a\\\n\tb"}};
  for (const auto& [what, value] : values) {
    all.push_back({what, [value = value](const Section& section, const std::string& key) {
                     return section.header() + line(key, value);
                   }});
  }
  // Marks git resolves as revisions: one it finds where the current branch
  // has an upstream, and one it finds nowhere, which stops it.
  all.push_back({"a revision's marks", [](const Section& section, const std::string& key) {
                   return section.header() + line(key, "@{upstream}") + line(key, "nope@{upstream}");
                 }});
  all.push_back({"a good value, then a bad one", [](const Section& section, const std::string& key) {
                   return section.header() + line(key, "true") + line(key, "bogus");
                 }});
  all.push_back({"an empty subsection", [](const Section& section, const std::string& key) {
                   if (!section.subsection) return std::optional<std::string>();
                   return std::optional(section.header("") + line(key, "x"));
                 }});
  all.push_back({"contradictory rules", [](const Section& section, const std::string& key) {
                   if (section.name != "core" || key != "whitespace") return std::optional<std::string>();
                   return std::optional(section.header() + line(key, "tab-in-indent,indent-with-non-tab"));
                 }});
  return all;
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

// The names of the variables whose values the reader checks, "*" standing
// for any part.
std::vector<std::string> checkedNames() {
  std::vector<std::string> names;
  for (const ConfigRule& rule : kReadByGit) names.emplace_back(rule.name);
  for (const ConfigRule& rule : kReadFromTheUsersFiles) names.emplace_back(rule.name);
  names.emplace_back(kIncludePath.name);
  names.emplace_back("includeif.*.path");
  return names;
}

// What git answers, as the engine's runner gives it back.
std::string told(const Result<std::string>& result) {
  return result ? "answers " + *result : "fails " + result.error().message;
}

// The name every placeholder of a variable is written as.
constexpr const char* kPlaceholder = "x";

class ConfigKeySweep : public testing::GoldenWorkspace {
 protected:
  ConfigKeySweep() {
    // Packed and loose branches, a linked worktree and the remote's HEAD.
    app = publishedRepository("app");
    git(app, {"branch", "packed"});
    git(app, {"pack-refs", "--all"});
    git(app, {"worktree", "add", "-q", "-b", "side", path("w/app-side")});
    side = path("w/app-side");
    // A detached and an unborn linked worktree.
    git(app, {"worktree", "add", "-q", "--detach", path("w/app-detached")});
    git(app, {"worktree", "add", "-q", "-b", "unborn", path("w/app-unborn")});
    writeFile(app + "/.git/worktrees/app-unborn/HEAD", "ref: refs/heads/not-yet\n");
    worktrees = {app, side, path("w/app-detached"), path("w/app-unborn")};
    // Branches tracking a local branch, a gone upstream and a remote without
    // a fetch refspec; a symbolic branch; and the placeholder's branch, with
    // no upstream but its remote the repository itself, so that a merge
    // name written for it is looked up as a local upstream. Each branch's
    // file is in a form that git reads though it never writes it so, the
    // placeholder's without its newline, with a branch more for each form left.
    const std::string head = git(app, {"rev-parse", "main"});
    std::vector<std::string> branches = {kPlaceholder, "local", "gone", "unfetched", "side"};
    std::size_t next = 0;
    for (const testing::RefFileForm& form : testing::refFileForms()) {
      if (!form.readByGit) continue;
      const std::string branch = next < branches.size() ? branches[next++] : std::string("as-") + form.name;
      writeFile(app + "/.git/refs/heads/" + branch, form.text(head));
    }
    writeFile(app + "/.git/refs/heads/alias", "ref: refs/heads/main\n");
    std::ofstream(app + "/.git/config", std::ios::app)
        << "[branch \"local\"]\n\tremote = .\n\tmerge = refs/heads/main\n"
        << "[branch \"gone\"]\n\tremote = origin\n\tmerge = refs/heads/gone\n"
        << "[remote \"" << kPlaceholder << "\"]\n\turl = " << path("remotes/app.git") << "\n"
        << "[branch \"unfetched\"]\n\tremote = " << kPlaceholder << "\n\tmerge = refs/heads/main\n"
        << "[branch \"" << kPlaceholder << "\"]\n\tremote = .\n";
    // Another repository with a branch to clean up, whose list reads "app",
    // and "odd", which it settles by the identity read alone: odd's
    // placeholder branch, written oddly, takes its upstream from odd itself,
    // and so do branches in the forms git takes for broken refs, by marks
    // it would stop at.
    lib = publishedRepository("lib");
    git(lib, {"branch", "done"});
    git(lib, {"push", "-q", "-u", "origin", "done"});
    odd = publishedRepository("odd");
    writeFile(odd + "/.git/refs/heads/" + kPlaceholder, testing::refFileForm("NulThenJunk").text(head));
    std::ofstream oddConfig(odd + "/.git/config", std::ios::app);
    oddConfig << "[branch \"" << kPlaceholder << "\"]\n\tremote = .\n";
    for (const testing::RefFileForm& form : testing::refFileForms()) {
      if (form.readByGit) continue;
      writeFile(odd + "/.git/refs/heads/broken-" + form.name, form.text(head));
      oddConfig << "[branch \"broken-" << form.name << "\"]\n\tremote = .\n\tmerge = nope@{u}\n";
    }
    writeFile(path("config.json"), "{\"watched_folders\":[\"" + path("w") + "\"]}");
  }

  // Whether the engine's replies are the same with its file reader on and
  // forced off, as configuration from the environment does.
  bool repliesAgree(const std::vector<std::string>& env) const {
    std::vector<std::string> off = env;
    off.push_back("GIT_CONFIG_COUNT=0");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"scan", "--config", path("config.json")},
                                                 {"cleanup-list", "--config", path("config.json"), lib, "main"}}) {
      if (reply(args, true, env) != reply(args, true, off)) return false;
    }
    return true;
  }

  Result<std::string> gitSays(const std::string& dir, const std::vector<std::string>& args,
                              const std::vector<std::string>& env) const {
    return runnerFor(env).run(Deadline::after(kRunDeadline), dir, args);
  }

  // Each command the reader stands in for, in every worktree where the
  // answer may be a worktree's own.
  std::vector<std::string> gitAnswers(const std::vector<std::string>& env) const {
    const std::vector<std::string> identity = {"rev-parse", "--path-format=absolute", "--git-common-dir"};
    const std::vector<std::string> branches = {"for-each-ref", kBranchesCheckedOutFormat, "refs/heads/"};
    std::vector<std::string> answers;
    for (const std::string& folder : worktrees) {
      answers.push_back(told(gitSays(folder, identity, env)));
      answers.push_back(told(gitSays(folder, branches, env)));
    }
    answers.push_back(told(gitSays(app, {"worktree", "list", "--porcelain", "-z"}, env)));
    answers.push_back(told(gitSays(app, {"symbolic-ref", "--quiet", "refs/remotes/origin/HEAD"}, env)));
    answers.push_back(told(gitSays(app, {"rev-parse", "--verify", "refs/remotes/origin/main"}, env)));
    return answers;
  }

  // What the reader answers for every worktree; nothing where it gives up.
  std::optional<std::vector<PlainRepository>> readerAnswers(const std::vector<std::string>& env) const {
    const PlainRepositoryReader reader(env);
    if (!reader.enabled()) return std::nullopt;
    std::vector<PlainRepository> answers;
    for (const std::string& folder : worktrees) {
      Result<PlainRepository> plain = reader.read(folder);
      if (!plain) return std::nullopt;
      plain->configSetsFilters.reset();  // a note for the engine's own options, no answer of git's
      answers.push_back(std::move(plain).value());
    }
    return answers;
  }

  // Where the reader reads under nothing unusual, it answers as git does.
  void expectTheReaderAnswersAsGit() {
    const std::optional<std::vector<PlainRepository>> read = readerAnswers(environment());
    ASSERT_TRUE(read.has_value()) << "the reader gives up without any odd variable";
    const PlainRepositoryReader reader(environment());
    EXPECT_TRUE(reader.readIdentity(odd).ok()) << "the reader gives up the identity of " << odd;
    EXPECT_TRUE(repliesAgree(environment()));
    const std::vector<std::string> env = environment();
    for (const PlainRepository& plain : *read) {
      EXPECT_EQ(plain.identity,
                canonical(gitSays(app, {"rev-parse", "--path-format=absolute", "--git-common-dir"}, env).value())
                    .value());
      const std::vector<ListedWorktree> listed =
          parseWorktreeList(gitSays(app, {"worktree", "list", "--porcelain", "-z"}, env).value());
      EXPECT_EQ(plain.listed, listed);
      std::vector<std::string> paths;
      for (const ListedWorktree& worktree : listed) paths.push_back(worktree.path);
      EXPECT_EQ(plain.worktrees, paths);
    }
  }

  std::string execPath() const { return gitSays(root, {"--exec-path"}, environment()).value(); }

  std::string documentation() const {
    const Result<std::string> listing = gitSays(root, {"help", "--config"}, environment());
    EXPECT_TRUE(listing.ok()) << listing.error().message;
    return listing ? *listing : "";
  }

  // The names of the variables to try: those git knows and those the reader checks.
  std::vector<std::string> candidates() const {
    std::set<std::string> names = knownVariables(documentation(), execPath());
    EXPECT_GT(names.size(), 800u) << "git knows hardly any variable";
    for (const std::string& rule : checkedNames()) names.insert(rule);
    // Read by later gits than 2.39, undocumented.
    names.insert({"pack.readreverseindex", "index.skiphash"});
    return {names.begin(), names.end()};
  }

  // The file text of each case, for each way of writing a variable.
  std::vector<std::vector<std::string>> cases() const {
    const std::vector<std::string> commands = {"rev-parse", "worktree", "for-each-ref", "symbolic-ref"};
    const auto written = [](std::string part) { return part == "*" ? std::string(kPlaceholder) : part; };
    std::vector<std::vector<std::string>> byVariant;
    const std::vector<std::string> all = candidates();
    for (const Variant& variant : variants()) {
      std::vector<std::string> texts;
      for (const std::string& name : all) {
        const std::size_t first = name.find('.'), last = name.rfind('.');
        Section section{name.substr(0, first), std::nullopt};
        if (first != last) section.subsection = written(name.substr(first + 1, last - first - 1));
        std::vector<std::string> keys = {written(name.substr(last + 1))};
        // A command's own settings, such as pager.<command>.
        if (name.ends_with(".*") && !section.subsection) keys.insert(keys.end(), commands.begin(), commands.end());
        for (const std::string& key : keys) {
          if (auto text = variant.text(section, key)) texts.push_back(*text);
        }
      }
      byVariant.push_back(std::move(texts));
    }
    return byVariant;
  }

  struct Baseline {
    std::vector<std::string> git;
    std::vector<PlainRepository> reader;
  };
  // Puts cases in place and gives the environment to ask under.
  using Prepare = std::function<std::vector<std::string>(const std::vector<std::string>& cases)>;

  // Of `cases`, those the reader reads, found by halving a set it gives up on.
  // It checks each variable on its own, so what it reads in parts it reads
  // together; only the reader is asked, which costs no git.
  std::vector<std::string> readable(const std::vector<std::string>& cases, const Prepare& prepare) const {
    if (cases.empty() || readerAnswers(prepare(cases))) return cases;
    if (cases.size() == 1) return {};
    const auto middle = cases.begin() + static_cast<long>(cases.size() / 2);
    std::vector<std::string> read = readable({cases.begin(), middle}, prepare);
    const std::vector<std::string> rest = readable({middle, cases.end()}, prepare);
    read.insert(read.end(), rest.begin(), rest.end());
    return read;
  }

  // Where the reader reads with all of `cases` at once, git's answers and the
  // reader's must be those of the baseline; where they are not, each half is
  // tried, down to the one case that changes them. Returns how many cases the
  // reader read.
  int bisect(const std::vector<std::string>& cases, const Prepare& prepare, const Baseline& baseline) {
    const std::vector<std::string> env = prepare(cases);
    const std::optional<std::vector<PlainRepository>> read = readerAnswers(env);
    if (read) {
      const std::vector<std::string> answers = gitAnswers(env);
      const bool agree = answers == baseline.git && *read == baseline.reader;
      if (agree && repliesAgree(env)) return static_cast<int>(cases.size());
      if (cases.size() == 1) {
        ADD_FAILURE() << "the reader reads with\n" << cases.front() << "\nwhere git answers\n"
                      << ::testing::PrintToString(answers) << "\ninstead of\n"
                      << ::testing::PrintToString(baseline.git) << "\nor the engine replies otherwise with it off";
        return 0;
      }
    } else if (cases.size() == 1) {
      return 0;
    }
    const auto middle = cases.begin() + static_cast<long>(cases.size() / 2);
    return bisect({cases.begin(), middle}, prepare, baseline) + bisect({middle, cases.end()}, prepare, baseline);
  }

  // Every case on its own, then all those the reader reads, together: git
  // checks every value of a variable it reads, so a bad one among many still
  // stops it. The file's own check settles most cases on their own without
  // reading the workspace; each that it refuses is read by the whole reader,
  // which might still read.
  void sweepFile(const std::string& file, ConfigScope scope) {
    SCOPED_TRACE(file);
    expectTheReaderAnswersAsGit();
    const std::string original = testing::readFile(file);
    const Baseline baseline{gitAnswers(environment()), readerAnswers(environment()).value()};
    const auto understood = [&](const std::string& text) {
      auto variables = parseConfigFile(original + text);
      return variables && !checkUnderstood(*variables, scope);
    };
    std::vector<std::string> read;
    int tried = 0;
    for (const std::vector<std::string>& texts : cases()) {
      for (const std::string& text : texts) {
        if (!understood(text)) {
          writeFile(file, original + text);
          if (!readerAnswers(environment())) continue;
        }
        read.push_back(text);
      }
      tried += static_cast<int>(texts.size());
    }
    const Prepare written = [&](const std::vector<std::string>& some) {
      std::string all = original;
      for (const std::string& text : some) all += text;
      writeFile(file, all);
      return environment();
    };
    // A case that sets the placeholder branch's remote decides whether its
    // merge name is a local upstream, which git looks up as a revision: such
    // cases are swept apart, so that one cannot hide what a merge name does.
    const std::string placeholderBranch = Section{"branch", kPlaceholder}.header();
    std::vector<std::string> remotes, others;
    for (const std::string& text : readable(read, written)) {
      const bool setsTheRemote = text.starts_with(placeholderBranch) &&
                                 (text.find("\tremote\n") != std::string::npos ||
                                  text.find("\tremote = ") != std::string::npos);
      (setsTheRemote ? remotes : others).push_back(text);
    }
    // Apart from those, the reader may give up for a merge name they let it read.
    const int reads = bisect(readable(others, written), written, baseline) + bisect(remotes, written, baseline);
    writeFile(file, original);
    RecordProperty("tried", tried);
    RecordProperty("reads", reads);
    EXPECT_GT(reads, tried / 2) << "the reader reads hardly any case";
  }

  std::string app, side, lib, odd;
  std::vector<std::string> worktrees;  // app's, main first
};

TEST_F(ConfigKeySweep, WhereTheRepositorysFileIsReadGitAnswersTheSame) {
  sweepFile(app + "/.git/config", ConfigScope::Repository);
}

TEST_F(ConfigKeySweep, WhereTheUsersFileIsReadGitAnswersTheSame) { sweepFile(home + "/.gitconfig", ConfigScope::User); }

TEST_F(ConfigKeySweep, WhereTheEnvironmentIsReadGitAnswersTheSame) {
  expectTheReaderAnswersAsGit();
  const std::set<std::string> names = knownEnvironmentVariables(execPath());
  ASSERT_GT(names.size(), 50u) << "git's programs name hardly any variable";
  const Baseline baseline{gitAnswers(environment()), readerAnswers(environment()).value()};
  // Each variable alone, then all those the reader reads, together: an
  // environment holds each name once, so each value has its own round.
  int reads = 0;
  for (const char* value : {"", "bogus", "0", "1", "-1", "99999999999999999999", "/nonexistent/x"}) {
    std::vector<std::string> read;
    for (const std::string& name : names) {
      std::vector<std::string> env = environment();
      env.push_back(name + "=" + value);
      if (readerAnswers(env)) read.push_back(name + "=" + value);
    }
    const Prepare set = [&](const std::vector<std::string>& some) {
      std::vector<std::string> env = environment();
      env.insert(env.end(), some.begin(), some.end());
      return env;
    };
    reads += bisect(readable(read, set), set, baseline);
  }
  EXPECT_GT(reads, static_cast<int>(names.size())) << "the reader reads under hardly any variable";
}

TEST_F(ConfigKeySweep, EveryVariableTheReaderChecksIsOneGitKnows) {
  const std::set<std::string> known = knownVariables(documentation(), execPath());
  for (const std::string& rule : checkedNames()) {
    const bool listed = std::any_of(known.begin(), known.end(), [&](const std::string& name) {
      return name == rule || (rule.find('*') != std::string::npos && names(rule, name));
    });
    EXPECT_TRUE(listed) << rule << " is not a variable git knows";
  }
}

}  // namespace
}  // namespace orvane::engine
