/*
 * Pins down the engine's command-line contract: which arguments it refuses, in what order it
 * checks them, where it looks for its configuration, and the exact JSON error it prints with exit
 * status 1. Cases go through expectError(), which starts the built binary with engine() and
 * compares its whole output, so a changed word or a stray byte fails. Cases that should pass the
 * command-line checks name a configuration file that does not exist, and the failure to open it
 * shows how far the engine got. The NUL test calls execute() in this process instead, and the
 * closed-output test spawns the binary itself to control its signals and standard output.
 */
#include "engine/command.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "engine/child_process.h"
#include "engine/json_writer.h"
#include "engine/process_git_runner.h"
#include "tests/engine/git_fixture.h"
#include "tests/engine/process_gone.h"

namespace orvane::engine {
namespace {

using namespace std::chrono_literals;

// Runs the built engine, as the application does, and checks what it printed.
class CommandTest : public testing::GitFixture {
 protected:
  // An argument that begins with "@" gets the fixture's root in its place: with root "/tmp/t",
  // "@/none.json" becomes "/tmp/t/none.json". An "@" further in is left alone. An empty env stands
  // for the fixture's environment, so a test cannot ask for a truly empty one this way.
  ChildOutcome engine(std::vector<std::string> args, std::vector<std::string> env = {}) {
    if (env.empty()) env = environment();
    for (std::string& arg : args) {
      if (arg.starts_with("@")) arg = root + arg.substr(1);
    }
    return runChild(ChildRequest{ORVANE_ENGINE_PATH, args, root, env}, Deadline::after(60s));
  }
  void expectError(const std::vector<std::string>& args, std::string message,
                   const std::vector<std::string>& env = {}) {
    // Unlike in the arguments, "@" is replaced wherever it stands in the message. The search
    // starts over from the front after each replacement, so it relies on root holding no "@"
    // itself.
    for (std::size_t at = message.find('@'); at != std::string::npos; at = message.find('@')) {
      message.replace(at, 1, root);
    }
    // The arguments label each failure, since many table rows expect the same message.
    std::string shown;
    for (const std::string& arg : args) shown += quoted(arg) + " ";
    const ChildOutcome outcome = engine(args, env);
    EXPECT_EQ(outcome.out, "{\"error\":" + jsonQuote(message) + "}\n") << shown;
    EXPECT_EQ(outcome.err, "") << shown;
    EXPECT_EQ(outcome.processError(), "exit status 1") << shown;
  }
};

constexpr const char* kUsage =
    "usage: orvane-engine scan|discover [--config file]; "
    "orvane-engine cleanup-list [--config file] repo-path branch; "
    "orvane-engine push|pull|rebase|rewrite|push-tags|delete-remote [--config file] [--confirm repo-name] "
    "repo-path branch; "
    "orvane-engine publish [--config file] [--confirm repo-name] [--approve-publish] repo-path branch; "
    "orvane-engine cleanup [--config file] [--confirm repo-name] [--auto] [--discard-token token] repo-path branch; "
    "orvane-engine prune-worktrees [--config file] [--confirm repo-name] [--prune-token token] repo-path branch";
// Expected when the number of operands is wrong for the verb, while kUsage answers a command line
// with no verb at all.
constexpr const char* kVerbUsage =
    "usage: scan --config file; push|pull [--config file] [--confirm repo-name] repo-path branch";
constexpr const char* kNotApply = "option does not apply to this action";
// A command line that passed every check reaches the configuration.
constexpr const char* kOpened = "open config: open @/none.json: no such file or directory";

// The rows also fix the order of the checks, so an earlier error hides a later one: {"Scan", "-x"}
// reports the action, {"push", "-x", "a"} the option rather than the missing branch, and {"push",
// "a", "--auto"} the operand count rather than the option that does not apply. An empty option
// value counts as not given, except for --config, where it is opened as a path. An option takes
// the next argument whatever it looks like, so "--confirm --auto" confirms the name "--auto". The
// last --config wins.
TEST_F(CommandTest, ChecksTheCommandLine) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{}, kUsage},
      {{"Scan"}, "unknown action \"Scan\""},
      {{"", "--config", "@/none.json"}, "unknown action \"\""},
      {{"Scan", "-x"}, "unknown action \"Scan\""},
      {{"scan", "--config", "@/none.json"}, kOpened},
      {{"scan", "--confirm", "", "--config", "@/none.json"}, kOpened},
      {{"scan", "--confirm", "repo", "--config", "@/none.json"}, kVerbUsage},
      {{"discover", "extra", "--config", "@/none.json"}, kVerbUsage},
      {{"scan", "--auto"}, kNotApply},
      {{"push", "a", "--config", "@/none.json"}, kVerbUsage},
      {{"push", "a", "b", "c", "--config", "@/none.json"}, kVerbUsage},
      {{"push", "a", "", "--config", "@/none.json"}, kOpened},
      {{"push", "--confirm", "--auto", "a", "b", "--config", "@/none.json"}, kOpened},
      {{"push", "--config", "-dash", "a", "b"}, "open config: open -dash: no such file or directory"},
      {{"push", "a", "b", "--confirm"}, "--confirm requires a value"},
      {{"push", "a", "b", "--prune-token"}, "--prune-token requires a value"},
      {{"push", "-x", "a", "b"}, "unsupported option \"-x\"; only single-branch actions are allowed"},
      {{"push", "a", "b", "-"}, "unsupported option \"-\"; only single-branch actions are allowed"},
      {{"push", "--config=c.json", "a", "b"},
       "unsupported option \"--config=c.json\"; only single-branch actions are allowed"},
      {{"push", "--Auto", "a", "b"}, "unsupported option \"--Auto\"; only single-branch actions are allowed"},
      {{"push", "-x", "a"}, "unsupported option \"-x\"; only single-branch actions are allowed"},
      {{"push", "a", "--auto"}, kVerbUsage},
      {{"push", "a", "b", "--discard-token", "", "--config", "@/none.json"}, kOpened},
      {{"push", "a", "b", "--discard-token", "t"}, kNotApply},
      {{"push", "a", "b", "--approve-publish"}, kNotApply},
      {{"cleanup", "a", "b", "--prune-token", "t"}, kNotApply},
      {{"prune-worktrees", "a", "b", "--auto"}, kNotApply},
      {{"publish", "a", "b", "--approve-publish", "--config", "@/none.json"}, kOpened},
      {{"cleanup", "a", "b", "--auto", "--discard-token", "t", "--config", "@/none.json"}, kOpened},
      {{"prune-worktrees", "a", "b", "--prune-token", "t", "--config", "@/none.json"}, kOpened},
      {{"cleanup-list", "a", "b", "--confirm", "name", "--config", "@/none.json"}, kOpened},
      {{"scan", "--config", "@/first.json", "--config", "@/none.json"}, kOpened},
      {{"scan", "--config", ""}, "open config: open : no such file or directory"},
  };
  for (const auto& c : cases) expectError(c.args, c.error);
}

TEST_F(CommandTest, RefusesAnArgumentHoldingANul) {
  using namespace std::string_literals;
  // No real command line can carry one; a caller in the same process can.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"push", "--config", "/c\0x"s, "a", "b"},
        std::vector<std::string>{"scan", "--config", "@/none.json"s, "/w\0"s},
        std::vector<std::string>{"cleanup-list", "/r\0/x"s, "main"}}) {
    // The "s" suffix on the literals above keeps the bytes after the NUL; a plain C string would
    // end at "/c" and test nothing. "@" stays as written here, because engine() is not involved.
    StringOutput out;
    ProcessGitRunner git(environment());
    EXPECT_EQ(execute(args, out, RunSeams{environment(), &git}), 1);
    // Only the two ends of the message are checked, which leaves open how the NUL itself is shown
    // between them.
    EXPECT_TRUE(out.text.starts_with("{\"error\":\"argument \\\"")) << out.text;
    EXPECT_TRUE(out.text.ends_with("\\\" holds a NUL byte\"}\n")) << out.text;
  }
}

TEST_F(CommandTest, EveryVerbIsKnownAndChecked) {
  for (const char* verb : {"push", "pull", "rebase", "cleanup", "publish", "rewrite", "push-tags",
                           "cleanup-list", "delete-remote", "prune-worktrees"}) {
    EXPECT_TRUE(validVerb(verb)) << verb;
    // Two operands and --config suit all the verbs in this list. scan and discover take no
    // operands, so they are checked apart below.
    expectError({verb, "a", "b", "--config", "@/none.json"}, kOpened);
  }
  EXPECT_TRUE(validVerb("scan") && validVerb("discover"));
  EXPECT_FALSE(validVerb("fetch") || validVerb("PUSH") || validVerb("push "));
}

TEST_F(CommandTest, TheUsageNamesEveryVerbAndOption) {
  const std::string usage = engine({}).out;
  std::set<std::string> words;
  // Splits the reply at separators and keeps whole words, so "push-tags" cannot stand in for a
  // missing "push". The quote is a separator because the usage arrives inside JSON. After the last
  // word find_first_of gives npos, which min turns into the size, and the loop ends.
  for (std::size_t at = 0; at < usage.size();) {
    const std::size_t end = std::min(usage.find_first_of(" |;[]\"", at), usage.size());
    if (end > at) words.insert(usage.substr(at, end - at));
    at = end + 1;
  }
  for (const char* word : {"scan", "discover", "cleanup-list", "push", "pull", "rebase", "rewrite", "push-tags",
                           "delete-remote", "publish", "cleanup", "prune-worktrees", "--config", "--confirm",
                           "--approve-publish", "--auto", "--discard-token", "--prune-token"}) {
    EXPECT_EQ(words.count(word), 1u) << word << " is not in " << usage;
  }
}

TEST_F(CommandTest, FindsTheDefaultConfiguration) {
  const std::vector<std::string> base{"PATH=/usr/bin:/bin"};
  // The base entry keeps the environment from being empty, so engine() does not swap in the
  // fixture's own, which could bring a HOME with it.
  auto with = [&](std::vector<std::string> extra) {
    extra.insert(extra.begin(), base.begin(), base.end());
    return extra;
  };
  expectError({"scan"}, "open config: open " + home + "/.local/share/Orvane/config.json: no such file or directory",
              with({"HOME=" + home}));
  expectError({"scan"}, "open config: open @/data/Orvane/config.json: no such file or directory",
              with({"HOME=" + home, "XDG_DATA_HOME=" + path("data")}));
  // A relative XDG_DATA_HOME is ignored in favour of the folder under HOME.
  expectError({"scan"}, "open config: open " + home + "/.local/share/Orvane/config.json: no such file or directory",
              with({"HOME=" + home, "XDG_DATA_HOME=relative"}));
  // The home folder is looked up before the options, so "--config" does not help.
  writeFile(path("c.json"), "{}");
  expectError({"scan", "--config", "@/c.json"}, "$HOME is not defined", base);
  // An empty HOME counts as unset, and is reported ahead of the unsupported "-x".
  expectError({"push", "-x"}, "$HOME is not defined", with({"HOME="}));
}

TEST_F(CommandTest, LoadsTheConfigurationBeforeAnyVerb) {
  // The root folder is no git repository, so naming it as a production repo makes loading fail
  // before the scan can print a result.
  writeFile(path("c.json"), R"({"production_repos": [")" + root + R"("]})");
  expectError({"scan", "--config", "@/c.json"},
              "production repo @: fatal: not a git repository (or any of the parent directories): .git");
}

TEST_F(CommandTest, EscapesTheReply) {
  const ChildOutcome outcome = engine({"<b>&\xff"});
  EXPECT_EQ(outcome.out, R"({"error":"unknown action \"\u003cb\u003e\u0026\\xff\""})" "\n");
}

TEST_F(CommandTest, ClosedOutputEndsWithStatusOneNotASignal) {
  // Standard output is a pipe whose reader is gone before the engine starts,
  // and SIGPIPE is at its default for it.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so a test runner that ignores SIGPIPE would
  // otherwise pass that on and the test would prove nothing. The set takes effect only with the
  // POSIX_SPAWN_SETSIGDEF flag.
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  // An unknown action makes the engine write its error without needing a configuration.
  char* argv[] = {const_cast<char*>(ORVANE_ENGINE_PATH), const_cast<char*>("Scan"), nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number instead of setting errno. It is asserted only after the
  // attributes and the pipe's end are released, since ASSERT_EQ leaves the function on failure.
  const int failed = ::posix_spawn(&pid, ORVANE_ENGINE_PATH, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(ends[1]);
  ASSERT_EQ(failed, 0);
  const std::optional<int> status = testing::waitForExit(pid);
  ASSERT_TRUE(status) << "the engine still ran after two minutes";
  // WEXITSTATUS means something only after a normal exit, so WIFEXITED comes first; death by
  // SIGPIPE makes it false.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
}

}  // namespace
}  // namespace orvane::engine
