/*
 * Counts the git calls behind a scan focused on one path and behind a push, so that extra work
 * fails a test even when the result is right. The engine runs git through counted, whose
 * environment comes from counter. Each test resets counter just before the step it measures and
 * then goes through the recorded calls. The first test also compares the focused report with the
 * full one, as JSON.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/action.h"
#include "engine/json_writer.h"
#include "engine/plain_repository.h"
#include "engine/scan.h"
#include "tests/engine/golden_workspace.h"
#include "tests/engine/reader_verdict.h"

namespace orvane::engine {
namespace {

using testing::GitCall;

class FocusedScanTest : public testing::GoldenWorkspace {
 protected:
  // counter comes from the base class, so it is ready before counted takes its environment.
  FocusedScanTest() : counted(counter.environment()) {}

  Engine countedEngine() {
    Engine engine = makeEngine();
    engine.runner = &counted;
    return engine;
  }

  // Compares whole paths, so a folder below one of folders does not match.
  static bool inside(const std::string& dir, const std::vector<std::string>& folders) {
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& f) { return dir == f; });
  }

  ProcessGitRunner counted;
};

TEST_F(FocusedScanTest, OnlyTheRepositoryHoldingThePathIsInspectedAndEveryErrorStays) {
  buildWorkspace();
  Engine engine = countedEngine();
  ASSERT_FALSE(engine.loadConfig(path("config.json")));
  // Gives the full scan its one error, so that the focused report has an error to keep although it
  // lies outside the requested repository.
  engine.config.WatchedFolders.push_back(path("vanished"));
  const Report full = scan(engine);
  ASSERT_EQ(full.Errors.size(), 1u);

  counter.reset();
  const Report focused = scanFor(engine, path("w/tidy-dirty"));
  const std::vector<std::string> tidy = {path("w/tidy"), path("w/tidy-clean"), path("w/tidy-dirty")};
  Report expected{{}, full.Errors, full.Warnings};
  for (const Repository& r : full.Repositories) {
    if (r.Name == "tidy") expected.Repositories.push_back(r);
  }
  JsonWriter want, got;
  writeJson(want, expected);
  writeJson(got, focused);
  EXPECT_EQ(got.text(), want.text());

  // Elsewhere only the identity, the worktree list and the branch list.
  for (const GitCall& call : counter.calls()) {
    if (inside(call.dir, tidy)) continue;
    EXPECT_TRUE(call.args.starts_with("rev-parse --path-format=absolute --git-common-dir") ||
                call.args.starts_with("worktree list") || call.args.starts_with("for-each-ref"))
        << call.dir << ": " << call.args;
  }

  // Read from their files, plain repositories cost nothing at all: only the
  // bare one, found through its worktree, is still asked.
  const PlainRepositoryReader reader(environment());
  ASSERT_TRUE(reader.enabled()) << testing::readerRefusal(reader);
  engine.plainRepositories = &reader;
  // Drops the first focused scan's calls, which the stricter check below would otherwise reject.
  counter.reset();
  JsonWriter again;
  writeJson(again, scanFor(engine, path("w/tidy-dirty")));
  EXPECT_EQ(again.text(), want.text());
  for (const GitCall& call : counter.calls()) {
    if (inside(call.dir, tidy)) continue;
    EXPECT_EQ(call.dir, path("w/shared-wt")) << call.args;
  }
}

TEST_F(FocusedScanTest, PushReadsTheWaitingCommitsOnceAndTheMarkersInOneCall) {
  const std::string app = publishedRepository("app");
  // With two commits waiting, a log for each would bring logs to at least 2.
  commit(app, "a.txt", "a\n", "A");
  commit(app, "b.txt", "b\n", "B");
  publishedRepository("other");
  writeFile(path("config.json"), "{\"watched_folders\":[\"" + path("w") + "\"]}");
  Engine engine = countedEngine();
  ASSERT_FALSE(engine.loadConfig(path("config.json")));

  counter.reset();
  ActionOutcome outcome = action(engine, ActionRequest{path("config.json"), "push", app, "main", ""});
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  int logs = 0, markerLookups = 0;
  for (const GitCall& call : counter.calls()) {
    EXPECT_FALSE(call.args.starts_with("diff-tree")) << call.args;
    // The first test finds log after global options, as in "-c a=b log -1"; the second finds it as
    // the first word.
    if (call.args.find(" log ") != std::string::npos || call.args.starts_with("log ")) ++logs;
    // One call names all six markers. A call for each, before and after the fetch, would make 12
    // lookups instead of 2.
    if (call.args.find("--git-path") != std::string::npos) {
      ++markerLookups;
      EXPECT_EQ(call.args,
                "rev-parse --path-format=absolute --git-path rebase-merge --git-path rebase-apply "
                "--git-path MERGE_HEAD --git-path CHERRY_PICK_HEAD --git-path REVERT_HEAD --git-path sequencer");
    }
  }
  EXPECT_EQ(logs, 1);           // the scan's; the check after the fetch lists no commits
  EXPECT_EQ(markerLookups, 2);  // before the fetch and after it
}

}  // namespace
}  // namespace orvane::engine
