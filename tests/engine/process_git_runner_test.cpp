/*
 * Runs ProcessGitRunner against small scripts named git, and in places the real git, to pin down
 * the text or error that each kind of ending gives. The fixture helper writes a script, puts its
 * folder first on PATH and builds a new runner from that environment, so the script is found
 * before the real git. Deadlines, argument passing, PATH lookup and the working folder are then
 * judged by the output or message that comes back.
 */
#include "engine/process_git_runner.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/git_fixture.h"

namespace orvane::engine {
namespace {

using namespace std::chrono_literals;

TEST(GitEnvironment, DropsLocationVariablesAndKeepsLastOccurrence) {
  // A repeated name keeps the place of its last occurrence: A=1 goes, so B=2 comes before A=3.
  // Names are matched whole, which is why GIT_DIRX stays while GIT_DIR goes, and GIT_INDEX_FILE
  // goes even without a "=".
  const std::vector<std::string> inherited{
      "A=1",        "GIT_DIR=/elsewhere", "GIT_TERMINAL_PROMPT=1", "B=2", "A=3",
      "NOVALUE",    "GIT_WORK_TREE=/w",   "GIT_INDEX_FILE",        "GIT_DIRX=kept",
      "GIT_OPTIONAL_LOCKS=1", "NOVALUE",
  };
  const std::vector<std::string> expected{
      "B=2", "A=3", "GIT_DIRX=kept", "NOVALUE", "GIT_TERMINAL_PROMPT=0", "GIT_OPTIONAL_LOCKS=0",
  };
  EXPECT_EQ(gitEnvironment(inherited), expected);
}

class ProcessGitRunnerTest : public testing::GitFixture {
 protected:
  /// A fake git first on PATH, the real one still reachable after it.
  Result<std::string> runFake(const std::string& body, const std::vector<std::string>& args = {},
                              std::chrono::milliseconds limit = 60s) {
    writeScript(path("fake/git"), body);
    std::vector<std::string> env = environment();
    // Appended, not replaced: the last PATH wins over one already in the environment.
    env.push_back("PATH=" + path("fake") + ":/usr/bin:/bin");
    ProcessGitRunner fake(env);
    return fake.run(Deadline::after(limit), root, args);
  }
};

TEST_F(ProcessGitRunnerTest, ComposesResultsAndErrors) {
  // Success drops one final newline and nothing else, so "a\n\n" gives "a\n" and trailing spaces
  // stay. Failure joins stdout and stderr and trims the ends; only when that leaves nothing does
  // the exit status or signal become the message.
  const struct {
    std::string script;
    bool ok;
    std::string text;
  } cases[] = {
      {"printf 'a\\n\\n'", true, "a\n"},
      {"printf 'keep  '", true, "keep  "},
      {"echo '  fatal: bad thing  ' >&2; exit 128", false, "fatal: bad thing"},
      {"printf out; printf ' err\\n' >&2; exit 1", false, "out err"},
      {"printf '\\n \\n' >&2; exit 3", false, "git: exit status 3"},
      {"kill -KILL $$", false, "git: signal: killed"},
  };
  for (const auto& c : cases) {
    const Result<std::string> result = runFake(c.script);
    EXPECT_EQ(result.ok(), c.ok) << c.script;
    EXPECT_EQ(result.ok() ? *result : result.error().message, c.text) << c.script;
  }
}

TEST_F(ProcessGitRunnerTest, DeadlineWinsOverGitsOwnWords) {
  const Result<std::string> result = runFake("echo 'partial output'; echo bad >&2; sleep 30", {}, 300ms);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "git timed out: context deadline exceeded");
  EXPECT_EQ(result.error().kind, ErrorKind::DeadlineExceeded);

  // A deadline that has passed before the start gives the same message as one that ends a running
  // git.
  const Result<std::string> late = runner.run(Deadline::after(-1s), root, {"version"});
  ASSERT_FALSE(late.ok());
  EXPECT_EQ(late.error().message, "git timed out: context deadline exceeded");
}

TEST_F(ProcessGitRunnerTest, PassesArgumentsAndEnvironmentWithoutShell) {
  std::vector<std::string> env = environment();
  env.push_back("GIT_DIR=/nowhere");
  env.push_back("GIT_TERMINAL_PROMPT=1");
  // Each argument is followed by "|", so the empty fourth one shows up as "||". Sorting makes the
  // order of the variables predictable.
  writeScript(path("fake/git"), "printf '%s|' \"$@\"; env | grep '^GIT_' | sort | tr '\\n' '|'");
  env.push_back("PATH=" + path("fake") + ":/usr/bin:/bin");
  ProcessGitRunner fake(env);
  const Result<std::string> result =
      fake.run(Deadline::after(60s), root, {"a b", "$(touch pwned)", "-c", ""});
  EXPECT_EQ(result.value(),
            "a b|$(touch pwned)|-c||GIT_CONFIG_NOSYSTEM=1|GIT_OPTIONAL_LOCKS=0|GIT_TERMINAL_PROMPT=0|");
  EXPECT_FALSE(std::filesystem::exists(path("pwned")));
}

TEST_F(ProcessGitRunnerTest, FindsGitOnlyInAbsolutePathEntries) {
  // A "git" in the folder git runs in must never be the one started.
  const std::string repo = makeRepo("repo");
  writeScript(repo + "/git", "touch ran-fake-git; echo fake");
  writeScript(path("not-executable/git"), "echo fake");
  std::filesystem::permissions(path("not-executable/git"), std::filesystem::perms::owner_read);
  std::vector<std::string> env = environment();
  // The empty entry and "." both mean the current folder, where the planted script lies. The file
  // without execute permission is passed over and the search goes on to /usr/bin.
  env.push_back("PATH=:.:bin:" + path("not-executable") + ":/usr/bin:/bin");
  ProcessGitRunner guarded(env);
  EXPECT_EQ(guarded.run(Deadline::after(60s), repo, {"rev-parse", "--is-inside-work-tree"}).value(),
            "true");
  EXPECT_FALSE(std::filesystem::exists(repo + "/ran-fake-git"));

  // This later PATH replaces the one above, leaving no absolute entry to search.
  env.push_back("PATH=.:relative");
  ProcessGitRunner lost(env);
  const Result<std::string> result = lost.run(Deadline::after(60s), repo, {"version"});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "git: exec: \"git\": executable file not found in $PATH");
}

TEST_F(ProcessGitRunnerTest, ReportsAMissingFolder) {
  const Result<std::string> result = runner.run(Deadline::after(60s), path("gone"), {"status"});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "git: chdir " + path("gone") + ": no such file or directory");
}

}  // namespace
}  // namespace orvane::engine
