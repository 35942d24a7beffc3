/*
 * Checks the client's one-shot requests (scan, cleanup list and actions) against a fake engine
 * that records how it was called and replays prepared output. The tests follow a request from
 * start to end: the checks made before anything starts, the arguments and environment passed on,
 * the decoding of the reply, and the message drawn from a failure. A last test covers how an
 * action's outcome changes the configuration. Failures meant for the user are compared by their
 * text; decoding and launch errors are checked by type.
 */
#include "app/core/engine_client/engine_client.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/core/foundation/user_facing_failure.h"
#include "app/core/foundation/json_reader.h"
#include "tests/app/core/fake_engine.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

using testing::FakeEngine;

const QString kMissingEngine =
    "The bundled orvane-engine helper is missing. Rebuild or reinstall Orvane.";

// Path and repoPath are the same here, so these tests do not tell which of the two a request
// sends. Members not set keep their defaults.
Repository entry(const QString& path, const QString& branch,
                 std::optional<QString> pruneToken = std::nullopt) {
  Repository repository;
  repository.path = path;
  repository.repoPath = path;
  repository.branch = branch;
  repository.pruneToken = std::move(pruneToken);
  return repository;
}

// Returns the message of a UserFacingFailure. Other exceptions pass through and fail the test, and
// a call that succeeds gives a text that matches no expected message.
template <typename Call>
QString failureOf(Call call) {
  try {
    call();
  } catch (const UserFacingFailure& failure) {
    return failure.message();
  }
  return "<no UserFacingFailure>";
}

TEST(EngineClientTest, EveryRequestFailsWithoutAnExecutableEngine) {
  FakeEngine engine;
  engine.folder.write("plain-file", "#!/bin/sh\n");
  QDir().mkpath(engine.folder.filePath("a-folder"));
  // Absent, present but not executable, and a folder. The folder matters because folders normally
  // carry the execute permission too, so testing the permission alone would accept it.
  for (const QString& helper : {engine.folder.filePath("absent"), engine.folder.filePath("plain-file"),
                                engine.folder.filePath("a-folder")}) {
    SCOPED_TRACE(helper.toStdString());
    EngineClient client = engine.client();
    client.helperURL = helper;
    EXPECT_EQ(failureOf([&] { client.scan(); }), kMissingEngine);
    EXPECT_EQ(failureOf([&] { client.cleanupCandidates(entry("/r", "main")); }), kMissingEngine);
    EXPECT_EQ(failureOf([&] { client.act("push", entry("/r", "main"), std::nullopt); }),
              kMissingEngine);
  }
}

TEST(EngineClientTest, UnknownVerbStartsNothing) {
  FakeEngine engine;
  engine.answer("{}\n");
  // Verbs are matched exactly, so "Push" is refused. "scan" is a command the engine knows, but not
  // an action.
  for (const char* verb : {"merge", "Push", "scan", ""}) {
    EXPECT_EQ(failureOf([&] { engine.client().act(verb, entry("/r", "main"), std::nullopt); }),
              "Unknown action");
  }
  // The refusal has to come before the launch; the prepared answer would otherwise let the engine
  // run.
  EXPECT_EQ(engine.runs(), 0);
}

TEST(EngineClientTest, RequestLines) {
  struct Case {
    const char* name;
    std::function<void(const EngineClient&)> call;
    QStringList expected;  // after the verb, "--config" and the configuration path
  };
  const Repository plain = entry("/w/app", "main");
  const Repository withToken = entry("/w/app", "feature/x y", "abc123");
  // Options come before the path and branch, in a fixed order. The prune token goes out with
  // prune-worktrees but not with push or cleanup, even when the repository has one. An empty
  // confirmation differs from none: it is sent as "--confirm" followed by an empty argument, while
  // nullopt sends neither.
  const std::vector<Case> cases = {
      {"cleanup list", [&](auto& c) { c.cleanupCandidates(withToken); }, {"/w/app", "feature/x y"}},
      {"push never sends the prune token", [&](auto& c) { c.act("push", withToken, std::nullopt); },
       {"/w/app", "feature/x y"}},
      {"prune with token", [&](auto& c) { c.act("prune-worktrees", withToken, std::nullopt); },
       {"--prune-token", "abc123", "/w/app", "feature/x y"}},
      {"prune without token", [&](auto& c) { c.act("prune-worktrees", plain, std::nullopt); },
       {"/w/app", "main"}},
      {"empty confirmation", [&](auto& c) { c.act("rewrite", plain, QString("")); },
       {"--confirm", "", "/w/app", "main"}},
      {"publish approved", [&](auto& c) { c.act("publish", plain, QString("app"), true); },
       {"--confirm", "app", "--approve-publish", "/w/app", "main"}},
      {"every option in order",
       [&](auto& c) { c.act("cleanup", withToken, QString("-x"), true, QString("tok"), true); },
       {"--confirm", "-x", "--approve-publish", "--discard-token", "tok", "--auto", "/w/app",
        "feature/x y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine engine;
    // The reply must have the shape the request decodes, a list for candidates and an object for
    // actions, or the call would throw before the arguments are checked.
    engine.answer(c.name == std::string("cleanup list") ? "[]\n" : "{\"result\":\"ok\"}\n");
    const EngineClient client = engine.client();
    c.call(client);
    const QStringList arguments = engine.arguments(1);
    // Makes sure the verb, "--config" and the path are there before the rest is compared.
    ASSERT_GE(arguments.size(), 3);
    EXPECT_EQ(arguments.mid(1, 2), QStringList({"--config", engine.configPath}));
    EXPECT_EQ(arguments.mid(3), c.expected);
  }
}

TEST(EngineClientTest, ScanRunsWithTheConfigurationAndDecodesTheReport) {
  FakeEngine engine;
  // The row carries a member the client does not know, which must not break decoding.
  engine.answer(R"({"repositories":[{"path":"/w/a","repo_path":"/w/a","name":"a","branch":"main",)"
                R"("upstream":"refs/remotes/origin/main","head":"f00","ahead":2,"behind":0,)"
                R"("diverged":false,"dirty":false,"detached":false,"no_upstream":false,)"
                R"("not_checked_out":false,"production":false,"commits":[],"unknown":1}],)"
                R"("errors":[{"path":"/gone","error":"lstat /gone: no such file or directory"}]})"
                "\n");
  const ScanReport report = engine.client().scan();
  EXPECT_EQ(engine.arguments(1), QStringList({"scan", "--config", engine.configPath}));
  ASSERT_EQ(report.repositories.size(), 1);
  EXPECT_EQ(report.repositories[0].branch, "main");
  EXPECT_EQ(report.repositories[0].ahead, 2);
  EXPECT_EQ(report.errors, QList<ScanIssue>({{"/gone", "lstat /gone: no such file or directory"}}));
  // The reply has no "warnings" member, which is kept apart from an empty list.
  EXPECT_FALSE(report.warnings.has_value());
}

TEST(EngineClientTest, EngineEnvironment) {
  FakeEngine unset;
  unset.answer("[]\n");
  // No PATH is set for this client, so the system folders come first and the two extra ones
  // follow.
  unset.client(false).cleanupCandidates(entry("/r", "main"));
  EXPECT_EQ(unset.pathOf(1), "/usr/bin:/bin:/opt/homebrew/bin:/usr/local/bin");
  EXPECT_EQ(unset.standardInputOf(1), "eof");

  FakeEngine given;
  given.answer("[]\n");
  EngineClient client = given.client();
  // A PATH that is given stays in front and the same two folders are appended:
  // "/opt/tools:/usr/bin:/bin" gains ":/opt/homebrew/bin:/usr/local/bin".
  client.environment.insert("PATH", "/opt/tools:/usr/bin:/bin");
  client.cleanupCandidates(entry("/r", "main"));
  EXPECT_EQ(given.pathOf(1), "/opt/tools:/usr/bin:/bin:/opt/homebrew/bin:/usr/local/bin");
}

TEST(EngineClientTest, FailureMessages) {
  struct Case {
    const char* name;
    QByteArray steps;
    QString message;
  };
  // An error object with a text gives that text, from standard output or standard error. Any other
  // readable output becomes the message as it stands, newlines included, so {"error":3} is shown
  // whole. With no output, or output that is not UTF-8, a fixed sentence takes its place. Being
  // killed by a signal counts as a failure even after a good reply.
  const std::vector<Case> cases = {
      {"error object", "out reply\nexit 1\n", "x"},
      {"nothing printed", "exit 1\n", "The engine exited without an error message."},
      {"not UTF-8", "out latin1\nexit 1\n", "The engine exited without an error message."},
      {"plain text, status 2", "out text\nexit 2\n", "panic: boom\n\ngoroutine 1 [running]:\n"},
      {"error object on standard error", "err reply\nexit 1\n", "x"},
      {"error member that is no text", "out not-text\nexit 1\n", "{\"error\":3}\n"},
      {"killed by a signal after a good reply", "out good\nkill\n",
       "{\"result\":\"ok\"}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine engine;
    engine.reply("reply", "{\"error\":\"x\",\"detail\":1}\n");
    // In UTF-8 the byte e9 opens a three-byte sequence, which the newline cannot continue, so this
    // text is invalid.
    engine.reply("latin1", "caf\xe9\n");
    engine.reply("text", "panic: boom\n\ngoroutine 1 [running]:\n");
    engine.reply("not-text", "{\"error\":3}\n");
    engine.reply("good", "{\"result\":\"ok\"}\n");
    engine.steps(c.steps);
    EXPECT_EQ(failureOf([&] { engine.client().act("push", entry("/r", "main"), std::nullopt); }),
              c.message);
  }
}

TEST(EngineClientTest, ReplyDecoding) {
  FakeEngine engine;
  engine.reply("without", "{\"time\":\"t\",\"result\":\"ok\"}\n");
  engine.reply("with", "{\"result\":\"ok\",\"pruned_worktrees\":[\"/w/gone\"]}\n");
  engine.reply("broken", "{\"result\":\"ok\",\"pruned_worktrees\":\"/w/gone\"}\n");
  engine.reply("huge", "{\"result\":\"ok\",\"pruned_worktrees\":[],\"old_sha\":1e400}\n");
  // Has every member the large list below uses except "token".
  engine.reply("candidates", "[{\"path\":\"/w/a\",\"branch\":\"b\",\"name\":\"a\",\"files\":[],"
               "\"dirty\":false}]\n");
  const EngineClient client = engine.client();
  const Repository repository = entry("/w/a", "b");

  // The script is replaced before each call, so one fake and one client serve all the replies.
  engine.steps("out without\n");
  // A missing member is no error and stays nullopt.
  EXPECT_FALSE(client.act("push", repository, std::nullopt).prunedWorktrees.has_value());
  engine.steps("out with\n");
  EXPECT_EQ(client.act("prune-worktrees", repository, std::nullopt).prunedWorktrees,
            QStringList({"/w/gone"}));
  // The member is there but holds a text instead of a list, which is refused rather than treated
  // as missing.
  engine.steps("out broken\n");
  EXPECT_THROW(client.act("prune-worktrees", repository, std::nullopt), DecodingError);
  // A number the JSON library cannot hold is a decoding failure too.
  engine.steps("out huge\n");
  EXPECT_THROW(client.act("prune-worktrees", repository, std::nullopt), DecodingError);
  // A candidate without its token fails the whole list.
  engine.steps("out candidates\n");
  EXPECT_THROW(client.cleanupCandidates(repository), DecodingError);
}

TEST(EngineClientTest, LargeReplyIsReadWhole) {
  FakeEngine engine;
  QByteArray reply = "[";
  // Each entry takes at least 160 bytes, so the reply exceeds 3 million, far more than a pipe
  // holds. The client has to read while the engine is still writing, or the engine would block.
  for (int i = 0; i < 20000; ++i) {
    if (i) reply += ',';
    reply += "{\"path\":\"/w/r" + QByteArray::number(i) +
             "\",\"branch\":\"b\",\"name\":\"r\",\"files\":[\"a/long/file/name.txt\"],"
             "\"token\":\"" + QByteArray(64, 'f') + "\",\"dirty\":true}";
  }
  engine.answer(reply + "]\n");
  const QList<CleanupCandidate> candidates = engine.client().cleanupCandidates(entry("/w/r0", "b"));
  ASSERT_EQ(candidates.size(), 20000);
  // The last entry shows that the end of the reply arrived too.
  EXPECT_EQ(candidates.last().path, "/w/r19999");
}

TEST(EngineClientTest, EngineThatCannotStartThrowsTheLaunchError) {
  FakeEngine engine;
  engine.folder.write("broken-engine", "#!/nonexistent/interpreter\n");
  // The execute permission gets the file past the check for a missing helper; the launch then
  // fails because the script's interpreter does not exist.
  QFile::setPermissions(engine.folder.filePath("broken-engine"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EngineClient client = engine.client();
  client.helperURL = engine.folder.filePath("broken-engine");
  EXPECT_THROW(client.scan(), LaunchFailure);
}

TEST(EngineActionOutcomeTest, ApplyingDropsPrunedWorktreesFromWatchedFolders) {
  testing::TempFolder folder;
  QDir().mkpath(folder.filePath("real/wt"));
  QFile::link(folder.filePath("real"), folder.filePath("link"));
  // Two entries lead to real/wt, one with a trailing slash and one through the link, and "gone"
  // does not exist on disk. All three must match the pruned paths, even though "gone/" cannot be
  // resolved and is spelled differently.
  Configuration configuration({"/keep/one", folder.filePath("real/wt/"), "/keep/two",
                               folder.filePath("link/wt"), folder.filePath("gone")},
                              {"/prod"}, 90);
  const EngineActionOutcome outcome{
      QStringList{folder.filePath("real/wt"), folder.filePath("gone/")}};
  Configuration expected = configuration;
  // The remaining folders keep their order, and the rest of the configuration stays as it was.
  expected.watchedFolders = {"/keep/one", "/keep/two"};
  EXPECT_EQ(outcome.applying(configuration), expected);

  // No list and an empty list both mean that nothing was pruned.
  EXPECT_EQ(EngineActionOutcome{}.applying(configuration), configuration);
  EXPECT_EQ(EngineActionOutcome{QStringList{}}.applying(configuration), configuration);
}

}  // namespace
}  // namespace orvane
