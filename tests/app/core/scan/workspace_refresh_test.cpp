/*
 * Drives EngineClient::refresh() against a scripted engine and checks both the result and the
 * commands that were run. A refresh scans, asks for cleanup candidates once per repository that
 * may have one, removes the eligible ones where cleanup is automatic, and scans again if a removal
 * succeeded. Errors in the scan report stop it after the first step. A failing list or cleanup is
 * kept in actionErrors under a branch key, whereas a failing scan throws. In FakeEngine, reply()
 * names an output, steps() says what a command does with it, and runs() and arguments() tell what
 * was called.
 */
#include "app/core/scan/workspace_refresh.h"

#include <gtest/gtest.h>

#include "app/core/engine_client/engine_client.h"
#include "app/core/foundation/user_facing_failure.h"
#include "app/core/foundation/json_reader.h"
#include "tests/app/core/fake_engine.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

using testing::FakeEngine;

// One scanned branch as the engine writes it, in sync with its upstream and
// checked out nowhere (so it may be a cleanup candidate); `safety` is the
// engine's effective record, or nothing for a report that carries none.
QByteArray entryLine(const QByteArray& path, const QByteArray& repoPath, const QByteArray& branch,
                      const QByteArray& safety = {}, bool production = false, bool checkedOut = false) {
  // The arguments go into the JSON text unescaped, so they must not contain quotes or backslashes.
  // An empty safety leaves that member out altogether, and a checked-out row has no
  // "not_checked_out" instead of a false one.
  return R"({"path":")" + path + R"(","repo_path":")" + repoPath + R"(","name":"r","branch":")" +
         branch + R"(","upstream":"refs/remotes/origin/)" + branch +
         R"(","head":"","ahead":0,"behind":0,"diverged":false,)" +
         R"("dirty":false,"detached":false,"no_upstream":false,"production":)" +
         (production ? "true" : "false") + R"(,"commits":[])" +
         (safety.isEmpty() ? QByteArray() : ",\"safety\":" + safety) +
         (checkedOut ? "" : R"(,"not_checked_out":true)") + "}";
}

// `json` with one of its members written otherwise.
QByteArray changed(QByteArray json, const QByteArray& from, const QByteArray& to) { return json.replace(from, to); }

QByteArray report(const QByteArrayList& entries, const QByteArray& errors = "[]") {
  return "{\"repositories\":[" + entries.join(',') + "],\"errors\":" + errors + "}\n";
}

// A dirty candidate also lists a file, so that "files" and "dirty" agree.
QByteArray candidate(const QByteArray& path, const QByteArray& branch, bool dirty = false) {
  return R"({"path":")" + path + R"(","branch":")" + branch + R"(","name":"r","files":)" +
         (dirty ? R"(["junk"])" : "[]") + R"(,"token":"t","dirty":)" +
         (dirty ? "true" : "false") + "}";
}

// With this record on its entry a repository may have candidates removed. Entries without it,
// under an empty Configuration, get their candidates listed and nothing more.
const QByteArray kAuto = R"({"cleanup":"auto"})";

TEST(WorkspaceRefreshTest, ScanWithErrorsAsksForNothingElse) {
  FakeEngine engine;
  // The entry is in sync, checked out nowhere and set to automatic cleanup, so it would lead to a
  // list call if the report had no error.
  engine.reply("scan", report({entryLine("/w/a", "/w/a", "main", kAuto)},
                              R"([{"path":"/w/gone","error":"missing"}])"));
  // The steps name no command and so would answer a list call too; it is runs() below that shows
  // none was made.
  engine.steps("out scan\n");
  const WorkspaceRefresh refresh = engine.client().refresh(Configuration());
  EXPECT_EQ(refresh.report.errors, QList<ScanIssue>({{"/w/gone", "missing"}}));
  EXPECT_EQ(refresh.report.repositories.size(), 1);
  EXPECT_TRUE(refresh.candidates.isEmpty());
  EXPECT_TRUE(refresh.actionErrors.isEmpty());
  EXPECT_EQ(engine.runs(), 1);
}

TEST(WorkspaceRefreshTest, CleanupListsOncePerRepositoryUnlessOff) {
  FakeEngine engine;
  engine.reply("scan", report({
      entryLine("/w/a", "/w/a", "main"), entryLine("/w/a-wt", "/w/a", "topic"),
      entryLine("/w/a", "/w/a", "old"),                       // one repository, three entries
      entryLine("/w/off", "/w/off", "main"),                  // cleanup off in the configuration
      entryLine("/w/bad", "/w/bad", "main"),                  // its list fails
      entryLine("/w/d", "/w/d", "main", R"({"cleanup":"suggest"})")}));
  engine.reply("list-a", "[" + candidate("/w/a-wt", "topic") + "]\n");
  engine.reply("list-bad", "{\"error\":\"no remote default branch\"}\n");
  engine.reply("list-d", "[" + candidate("/w/d", "done") + "]\n");
  engine.steps("out scan\n");
  // The number counts the runs of this one command. Lists follow the order of the entries, and
  // /w/off is skipped, so 1 is /w/a, 2 is /w/bad and 3 is /w/d.
  engine.steps("cleanup-list", 1, "out list-a\n");
  // A refusal is an error object on the output together with exit status 1. It must not keep /w/d
  // from being asked next.
  engine.steps("cleanup-list", 2, "out list-bad\nexit 1\n");
  engine.steps("cleanup-list", 3, "out list-d\n");

  SafetySettings off;
  off.cleanup = CleanupPolicy::Off;
  Configuration configuration;
  configuration.repoSafety.insert("/w/off", off);
  configuration.repoSafety.insert("/w/d", off);
  const EngineClient client = engine.client();
  const WorkspaceRefresh refresh = client.refresh(configuration);

  ASSERT_EQ(engine.runs(), 4);
  // Runs are counted from 1 and the scan is run 1, so the first list is run 2. Three entries share
  // /w/a, and the one call for them uses the path and branch of the first.
  EXPECT_EQ(engine.arguments(2), QStringList({"cleanup-list", "--config", engine.configPath,
                                              "/w/a", "main"}));
  // mid(3) drops the command, "--config" and the configuration path, which leaves what identifies
  // the row.
  EXPECT_EQ(engine.arguments(3).mid(3), QStringList({"/w/bad", "main"}));
  // The engine's own record wins over the configuration's "off".
  EXPECT_EQ(engine.arguments(4).mid(3), QStringList({"/w/d", "main"}));
  ASSERT_EQ(refresh.candidates.size(), 2);
  EXPECT_EQ(refresh.candidates[0].id(), branchKey("/w/a-wt", "topic"));
  EXPECT_EQ(refresh.candidates[1].id(), branchKey("/w/d", "done"));
  // The failure is filed under the row the list was asked with, and the candidates of the other
  // repositories are still returned.
  EXPECT_EQ(refresh.actionErrors,
            (QMap<QString, QString>{{branchKey("/w/bad", "main"), "no remote default branch"}}));
}

TEST(WorkspaceRefreshTest, AutomaticCleanupRemovesOnlyCleanMatchedNonProductionCandidates) {
  FakeEngine engine;
  const QByteArray entries[] = {
      entryLine("/w/a", "/w/a", "main", kAuto),  entryLine("/w/a-done", "/w/a", "done", kAuto),
      entryLine("/w/a-dirty", "/w/a", "dirty", kAuto), entryLine("/w/a-fail", "/w/a", "fail", kAuto),
      entryLine("/w/p", "/w/p", "main", kAuto, true), entryLine("/w/s", "/w/s", "main")};
  engine.reply("scan-1", report({entries[0], entries[1], entries[2], entries[3], entries[4],
                                 entries[5]}));
  // The second scan lacks entries[1], the row of /w/a-done, as it would after that worktree was
  // removed.
  engine.reply("scan-2", report({entries[0], entries[2], entries[3], entries[4], entries[5]}));
  // Four candidates with different fates: "dirty" is left because of its files, "done" is removed,
  // "x" is left because no scanned row matches it, and "fail" is tried but refused.
  engine.reply("list-a", "[" + candidate("/w/a-dirty", "dirty", true) + "," +
                             candidate("/w/a-done", "done") + "," +
                             candidate("/w/a-unscanned", "x") + "," +
                             candidate("/w/a-fail", "fail") + "]\n");
  engine.reply("list-p", "[" + candidate("/w/p", "merged") + "]\n");
  // Clean and matched by a row, but /w/s has no automatic cleanup, so this candidate is listed and
  // never tried.
  engine.reply("list-s", "[" + candidate("/w/s", "main") + "]\n");
  engine.reply("ok", "{\"result\":\"ok\"}\n");
  engine.reply("refused", "{\"error\":\"worktree has changes\"}\n");
  engine.steps("scan", 1, "out scan-1\n");
  engine.steps("scan", 2, "out scan-2\n");
  engine.steps("cleanup-list", 1, "out list-a\n");
  engine.steps("cleanup-list", 2, "out list-p\n");
  engine.steps("cleanup-list", 3, "out list-s\n");
  engine.steps("cleanup", 1, "out ok\n");
  // The second removal fails after the first has succeeded. One success is enough to make the
  // first report outdated, so the second scan still takes place.
  engine.steps("cleanup", 2, "out refused\nexit 1\n");

  const WorkspaceRefresh refresh = engine.client().refresh(Configuration());

  ASSERT_EQ(engine.runs(), 7);  // scan, three lists, two cleanups, scan
  EXPECT_EQ(engine.arguments(5), QStringList({"cleanup", "--config", engine.configPath, "--auto",
                                              "/w/a-done", "done"}));
  EXPECT_EQ(engine.arguments(6).mid(3), QStringList({"--auto", "/w/a-fail", "fail"}));
  EXPECT_EQ(engine.arguments(7).first(), "scan");
  // Six rows went in and /w/a-done is gone, so a count of 5 proves that the returned report isn't
  // the first one.
  EXPECT_EQ(refresh.report.repositories.size(), 5);  // the second scan
  QStringList left;
  for (const CleanupCandidate& c : refresh.candidates) left << c.branch;
  // Just "done" has left the list; the others keep the order in which they were listed. "fail"
  // stays, and its reason is in actionErrors.
  EXPECT_EQ(left, QStringList({"dirty", "x", "fail", "merged", "main"}));
  EXPECT_EQ(refresh.actionErrors,
            (QMap<QString, QString>{{branchKey("/w/a-fail", "fail"), "worktree has changes"}}));
}

TEST(WorkspaceRefreshTest, ARepositoryWithoutAPossibleCandidateIsNotAsked) {
  FakeEngine engine;
  const auto checkedOut = [](const QByteArray& path, const QByteArray& repoPath, const QByteArray& branch) {
    return entryLine(path, repoPath, branch, {}, false, true);
  };
  // changed() swaps exact text in the finished JSON. If entryLine() spelled a member differently,
  // the swap would find nothing and leave the row as it was, with no error: "ahead":0 has to be
  // there for the row to become 2 ahead.
  engine.reply("scan", report({
      // Each entry fails a test that needs no git.
      checkedOut("/w/a", "/w/a", "main"),  // the main worktree
      changed(checkedOut("/w/a-wt", "/w/a", ""), R"("detached":false)", R"("detached":true)"),
      changed(entryLine("/w/a", "/w/a", "broken"), R"("commits":[])", R"("commits":[],"error":"fatal: bad revision")"),
      changed(entryLine("/w/a", "/w/a", "local"), R"("no_upstream":false)", R"("no_upstream":true)"),
      changed(entryLine("/w/a", "/w/a", "ahead"), R"("ahead":0)", R"("ahead":2)"),
      // A linked worktree in sync may be one.
      checkedOut("/w/b", "/w/b", "main"),
      checkedOut("/w/b-wt", "/w/b", "done"),
      // The main worktree's path is the first listed one only while none is missing.
      changed(checkedOut("/w/c", "/w/c", "main"), R"("commits":[])", R"("commits":[],"missing_worktrees":["/w/c-gone"])")}));
  engine.reply("list", "[]\n");
  engine.steps("out scan\n");
  engine.steps("cleanup-list", "out list\n");
  const WorkspaceRefresh refresh = engine.client().refresh(Configuration());
  // One scan and one list each for /w/b and /w/c. The five rows of /w/a lead to no call.
  ASSERT_EQ(engine.runs(), 3);
  // The row that makes /w/b worth asking about is /w/b-wt, yet the call still names the first row
  // of the repository.
  EXPECT_EQ(engine.arguments(2).mid(3), QStringList({"/w/b", "main"}));
  EXPECT_EQ(engine.arguments(3).mid(3), QStringList({"/w/c", "main"}));
}

TEST(WorkspaceRefreshTest, OnlyFailedAutomaticCleanupsMeanNoSecondScan) {
  FakeEngine engine;
  engine.reply("scan", report({entryLine("/w/a", "/w/a", "main", kAuto)}));
  engine.reply("list", "[" + candidate("/w/a", "main") + "]\n");
  engine.steps("scan", "out scan\n");
  engine.steps("cleanup-list", "out list\n");
  // Exits without printing anything, so there is no message from the engine to pass on and the
  // client has to supply its own.
  engine.steps("cleanup", "exit 1\n");
  const WorkspaceRefresh refresh = engine.client().refresh(Configuration());
  // Scan, list and cleanup. Nothing was removed, so the first report still holds and a second scan
  // would tell nothing new.
  EXPECT_EQ(engine.runs(), 3);
  EXPECT_EQ(refresh.candidates.size(), 1);
  EXPECT_EQ(refresh.actionErrors.value(branchKey("/w/a", "main")),
            "The engine exited without an error message.");
}

TEST(WorkspaceRefreshTest, FailingScansFailTheRefresh) {
  FakeEngine first;
  first.steps("scan", "exit 1\n");
  // Without a first report there is nothing to return, so the failure reaches the caller instead
  // of going into actionErrors.
  EXPECT_THROW(first.client().refresh(Configuration()), UserFacingFailure);
  EXPECT_EQ(first.runs(), 1);

  FakeEngine second;
  second.reply("scan", report({entryLine("/w/a", "/w/a", "main", kAuto)}));
  second.reply("list", "[" + candidate("/w/a", "main") + "]\n");
  second.reply("ok", "{\"result\":\"ok\"}\n");
  // Readable JSON without the required "errors" member, so the second scan runs but can't be
  // decoded.
  second.reply("broken", "{\"repositories\":[]}\n");
  second.steps("scan", 1, "out scan\n");
  second.steps("scan", 2, "out broken\n");
  second.steps("cleanup-list", "out list\n");
  second.steps("cleanup", "out ok\n");
  // The branch has already been removed by now. The refresh throws all the same, because the first
  // report would still show it.
  EXPECT_THROW(second.client().refresh(Configuration()), DecodingError);
  EXPECT_EQ(second.runs(), 4);
}

}  // namespace
}  // namespace orvane
