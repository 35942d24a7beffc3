#include "engine/read_only_git.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/child_process.h"
#include "engine/command.h"
#include "tests/engine/git_call_counter.h"
#include "tests/engine/git_fixture.h"

namespace orvane::engine {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

TEST(ReadOnlyGitOptions, ReadsGitsListing) {
  const std::vector<ConfigEntry> scoped =
      parseConfigList("global\0user.name\nA B\0local\0filter.x.required\0worktree\0a.b\nline\nnext\0"s, true);
  ASSERT_EQ(scoped.size(), 3u);
  EXPECT_EQ(scoped[0].scope, "global");
  EXPECT_EQ(scoped[0].key, "user.name");
  EXPECT_EQ(scoped[0].value, "A B");
  EXPECT_EQ(scoped[1].key, "filter.x.required");
  EXPECT_EQ(scoped[1].value, std::nullopt);
  EXPECT_EQ(scoped[2].value, "line\nnext");
  const std::vector<ConfigEntry> plain = parseConfigList("filter.y.clean\ncat\0"s, false);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].key, "filter.y.clean");
  EXPECT_EQ(plain[0].scope, "");
}

TEST(ReadOnlyGitOptions, TurnsOffTheRepositorysDriversAndGivesTheUsersBack) {
  const auto own = [](const std::string& key, std::optional<std::string> value = "x") {
    return ConfigEntry{"local", key, std::move(value)};
  };
  const auto user = [](const std::string& key, std::optional<std::string> value) {
    return ConfigEntry{"global", key, std::move(value)};
  };
  const struct {
    std::vector<ConfigEntry> own;
    std::vector<ConfigEntry> user;
    std::string options;
  } cases[] = {
      {{own("filter.evil.clean"), own("filter.evil.required", "true"), own("filter.evil.clean")},
       {},
       "-c filter.evil.clean= -c filter.evil.required=false"},
      // What the user sets is given back, the last of each; what the
      // repository leaves alone stays as the user has it.
      {{own("filter.lfs.process"), own("filter.lfs.required", "false")},
       {user("filter.lfs.process", "old"), user("filter.lfs.process", "git-lfs filter-process"),
        user("filter.lfs.clean", "git-lfs clean -- %f"), user("filter.lfs.required", std::nullopt)},
       "-c filter.lfs.process=git-lfs filter-process -c filter.lfs.required"},
      // Subsections keep their case; what is no driver command is left alone.
      {{own("filter.Up.Case.smudge"), own("filter.x.other"), own("filter.clean"), own("core.fsmonitor")},
       {},
       "-c filter.Up.Case.smudge="},
      {{}, {user("filter.lfs.clean", "git-lfs clean -- %f")}, ""},
  };
  for (const auto& c : cases) {
    const Result<std::vector<std::string>> options = filterOverrides(c.own, c.user);
    ASSERT_TRUE(options.ok()) << options.error().message;
    EXPECT_EQ(joined(*options), c.options);
  }
  const Result<std::vector<std::string>> unnameable = filterOverrides({own("filter.a=b.clean")}, {});
  ASSERT_FALSE(unnameable.ok());
  EXPECT_EQ(unnameable.error().message,
            "filter driver \"a=b\" of the repository's own configuration cannot be turned off; rename it");
}

TEST(ReadOnlyGitOptions, ConfigTextsThatMayDefineDrivers) {
  EXPECT_FALSE(mayDefineDrivers("[core]\n\tbare = false\n[remote \"origin\"]\n\turl = /r\n"));
  for (const char* text : {"[filter \"x\"]\n", "[FILTER.x]\n", "[Include]\n\tpath = a\n", "[includeIf \"gitdir:/\"]\n"}) {
    EXPECT_TRUE(mayDefineDrivers(text)) << text;
  }
}

// A workspace whose repositories name programs in their own configuration,
// each of which records its name in one marker file when it runs.
class ReadOnlyGitTest : public testing::GitFixture {
 protected:
  ReadOnlyGitTest() : markers(path("markers")), config(path("conf/config.json")) {
    writeScript(path("bin/fsmonitor"), "echo fsmonitor >> '" + markers + "'\nexit 1");
    for (const char* name : {"local-clean", "included", "submodule", "global"}) {
      writeScript(path("bin/") + name, "echo " + std::string(name) + " >> '" + markers + "'\ncat");
    }
    // No filter protocol: git gives up on it, and goes on as it is not required.
    writeScript(path("bin/local-process"), "echo local-process >> '" + markers + "'\nexit 1");
    writeFile(config, "{\"watched_folders\":[\"" + path("ws") + "\"]}\n");
    remote = makeBare("remote.git");
    const std::string seed = makeRepo("seed");
    git(seed, {"push", "-q", remote, "main"});

    watching = makeRepo("ws/watching");
    git(watching, {"config", "core.fsmonitor", path("bin/fsmonitor")});
    writeFile(watching + "/new.txt", "new\n");

    // Cloned, so that a push can show the action's own scan too.
    filtered = makeClone(remote, "ws/filtered");
    tracked(filtered, "evil");
    git(filtered, {"config", "filter.evil.clean", path("bin/local-clean")});
    git(filtered, {"config", "filter.evil.required", "true"});

    processed = makeRepo("ws/processed");
    tracked(processed, "proc");
    git(processed, {"config", "filter.proc.process", path("bin/local-process")});

    included = makeRepo("ws/included");
    tracked(included, "pulled");
    writeFile(included + "/.git/drivers.inc", "[filter \"pulled\"]\n\tclean = " + path("bin/included") + "\n");
    git(included, {"config", "include.path", "drivers.inc"});

    // The user's own driver keeps working, even where the repository sets
    // its own command under the same name.
    globbed = makeRepo("ws/globbed");
    tracked(globbed, "glob");
    git(globbed, {"config", "--global", "filter.glob.clean", path("bin/global")});
    git(globbed, {"config", "filter.glob.clean", path("bin/local-clean")});

    const std::string kilo = makeRepo("kilo");
    tracked(kilo, "kilo");
    super = makeRepo("ws/super");
    git(super, {"-c", "protocol.file.allow=always", "submodule", "add", "-q", kilo, "libs/kilo"});
    git(super, {"commit", "-q", "-m", "Add kilo"});
    git(super + "/libs/kilo", {"config", "filter.kilo.clean", path("bin/submodule")});
    git(super + "/libs/kilo", {"config", "core.fsmonitor", path("bin/fsmonitor")});
    change(super + "/libs/kilo");
  }

  // A committed file that `driver` filters, then changed in the worktree.
  void tracked(const std::string& repo, const std::string& driver) {
    commitFile(repo, ".gitattributes", "*.txt filter=" + driver + "\n", "Attributes");
    commitFile(repo, "file.txt", "first\n", "Filtered file");
    change(repo);
  }
  // Of the same size, so that git must read the file through its filter to
  // tell whether it changed.
  void change(const std::string& repo) { writeFile(repo + "/file.txt", "fir5t\n"); }

  // What git runs without the engine's options: a status in each repository.
  std::string plainStatusMarkers() {
    for (const std::string& repo : {watching, filtered, processed, included, globbed, super}) {
      runChild(ChildRequest{"/usr/bin/env", {"git", "status", "--porcelain"}, repo, environment()},
               Deadline::after(120s));
    }
    const std::string ran = testing::readFile(markers);
    std::filesystem::remove(markers);
    return ran;
  }

  std::string run(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.insert(all.begin() + 1, {"--config", config});
    const ChildOutcome outcome =
        runChild(ChildRequest{ORVANE_ENGINE_PATH, all, root, environment()}, Deadline::after(120s));
    EXPECT_TRUE(outcome.succeeded()) << joined(args) << ": " << outcome.out << outcome.err;
    return outcome.out;
  }

  // Every read-only reply of the workspace.
  std::vector<std::string> replies() {
    std::vector<std::string> all{run({"scan"}), run({"discover"})};
    for (const std::string& repo : {watching, filtered, processed, included, globbed, super, super + "/libs/kilo"}) {
      all.push_back(run({"cleanup-list", repo, "main"}));
    }
    return all;
  }

  std::string markers, config, remote, watching, filtered, processed, included, globbed, super;
};

TEST_F(ReadOnlyGitTest, ReadOnlyVerbsRunNoProgramOfTheRepositorysOwnConfiguration) {
  // Each of them runs when git is left to itself.
  const std::string plain = plainStatusMarkers();
  for (const char* own : {"fsmonitor", "local-clean", "local-process", "included", "submodule"}) {
    EXPECT_NE(plain.find(own), std::string::npos) << own << " did not run in a plain status:\n" << plain;
  }

  const std::vector<std::string> guarded = replies();
  // Only the user's own driver ran.
  const std::string ran = testing::readFile(markers);
  EXPECT_NE(ran.find("global"), std::string::npos) << ran;
  for (const char* own : {"fsmonitor", "local-clean", "local-process", "included", "submodule"}) {
    EXPECT_EQ(ran.find(own), std::string::npos) << own << " ran:\n" << ran;
  }

  // The same replies as when the repositories define nothing themselves.
  git(watching, {"config", "--unset", "core.fsmonitor"});
  git(filtered, {"config", "--remove-section", "filter.evil"});
  git(processed, {"config", "--remove-section", "filter.proc"});
  git(included, {"config", "--unset", "include.path"});
  git(globbed, {"config", "--remove-section", "filter.glob"});
  git(super + "/libs/kilo", {"config", "--remove-section", "filter.kilo"});
  git(super + "/libs/kilo", {"config", "--unset", "core.fsmonitor"});
  EXPECT_EQ(replies(), guarded);
}

TEST_F(ReadOnlyGitTest, AReadOnlyRunAsksGitEachQuestionOncePerFolder) {
  // With the file reader off, git answers everything, so a question the
  // run needs twice would be asked twice.
  testing::GitCallCounter counter(path("shim"), environment());
  ProcessGitRunner runner(counter.environment());
  const RunSeams seams{counter.environment(), &runner, kRunDeadline, false};
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"scan"}, {"discover"}, {"cleanup-list", filtered, "main"},
        {"cleanup-list", super + "/libs/kilo", "main"}}) {
    std::vector<std::string> line = args;
    line.insert(line.begin() + 1, {"--config", config});
    counter.reset();
    StringOutput out;
    ASSERT_EQ(execute(line, out, seams), 0) << out.text;
    std::map<std::string, int> asked;
    for (const testing::GitCall& call : counter.calls()) ++asked[call.dir + ": " + call.options + " " + call.args];
    ASSERT_FALSE(asked.empty()) << args[0];
    for (const auto& [question, times] : asked) EXPECT_EQ(times, 1) << args[0] << " asked " << question;
  }
}

TEST_F(ReadOnlyGitTest, AnActionScansReadOnlyAndThenKeepsGitsWays) {
  const std::string head = commitFile(filtered, "more.txt", "more\n", "More");
  testing::GitCallCounter counter(path("shim"), environment());
  ProcessGitRunner runner(counter.environment());
  StringOutput out;
  ASSERT_EQ(execute({"push", "--config", config, filtered, "main"}, out, RunSeams{counter.environment(), &runner}), 0)
      << out.text;
  EXPECT_EQ(git(remote, {"rev-parse", "main"}), head);

  // The scan's status first, guarded; the action's own checks and its push as git has them.
  std::vector<std::string> statuses;
  std::string pushOptions = "(no push)";
  for (const testing::GitCall& call : counter.calls()) {
    if (call.dir == filtered && call.args.starts_with("status ")) statuses.push_back(call.options);
    if (call.args.starts_with("push ")) pushOptions = call.options;
  }
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses[0], "-c core.fsmonitor=false -c filter.evil.clean= -c filter.evil.required=false");
  EXPECT_EQ(statuses[1].find("fsmonitor"), std::string::npos) << statuses[1];
  EXPECT_EQ(pushOptions.find("fsmonitor"), std::string::npos) << pushOptions;
}

}  // namespace
}  // namespace orvane::engine
