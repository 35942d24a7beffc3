/*
 * Checks how an AppModel adds and removes watched folders and production repositories. A test
 * opens the folder panel, then plays the user by calling the callback that the fake presenter
 * kept. Production choices go straight into the configuration, while other choices start an engine
 * search whose scripted output lines fill a RepositorySelection that the user narrows and adds.
 * The searches run in the background, so tests wait on the selection's state before they look at
 * it. Results are compared both in the model and in the configuration file read back from disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "app/core/configuration/configuration_store.h"
#include "app/ui/model/app_model.h"
#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane {
namespace {

using testing::ModelHarness;
using testing::found;
using testing::waitUntil;

// The exact entry the presenter records when the panel is opened for production; a change to the
// panel's wording has to be made here too.
const QString kProductionPanel =
    "choose folders: Choose production repositories. Every action will require its repository name.";
const QString kFolderPanel =
    "choose folders: Choose a folder that holds your projects; orvane finds every repository inside.";

// Builds one line of search output for a folder that couldn't be read. The path is pasted in
// without JSON escaping, so it must hold no quote or backslash. The closing newline lets lines be
// joined with +.
QByteArray issue(const QByteArray& path) {
  return R"({"issue":{"path":")" + path + R"(","error":"permission denied"}})" + "\n";
}
// The line that marks a search as complete. Output that ends without it counts as a failed search,
// even when repositories were found.
const QByteArray kDone = "{\"done\":true}\n";

// A started model whose engine answers every folder search with `lines`.
struct SearchHarness {
  // The replies must be in place before the model starts. Settling here lets the start's own scan
  // finish, so that tests begin with an idle model and one scan counted.
  explicit SearchHarness(const QByteArray& lines, const QByteArray& steps = "out discover\n") {
    harness.engine.reply("discover", lines);
    harness.engine.steps("discover", steps);
    harness.start();
    EXPECT_TRUE(harness.settle());
  }
  AppModel& model() { return *harness.model; }

  // Opens the folder panel and chooses `folders`; the search then runs.
  void choose(const QStringList& folders, bool production = false) {
    model().addFolders(production);
    // Each panel that opens adds a callback to the list, so the last one belongs to the panel just
    // opened. Calling it stands for the user's answer.
    harness.presenter->folderChoices.last()(folders);
  }
  // Chooses `folders` and waits for the search to end.
  const RepositorySelection& search(const QStringList& folders) {
    // Hands back a reference, so a caller that goes on to add or cancel should keep the id
    // instead: those calls take the selection out of the model.
    choose(folders);
    EXPECT_TRUE(waitUntil([&] { return !model().repositorySelections().last().isSearching; }));
    return model().repositorySelections().last();
  }
  // Reads the file through a new store, so a change the model made in memory but failed to write
  // shows up as a difference.
  Configuration stored() const { return ConfigurationStore(harness.configPath).load(); }

  ModelHarness harness;
};

// Choosing a link and its target must leave one entry, spelled as the target. The folders have to
// exist on disk for the link to be resolved.
TEST(AppModelFoldersTest, ProductionRepositoriesAreAddedOnceWithLinksResolved) {
  SearchHarness h("");
  const QString real = h.harness.engine.folder.filePath("prod");
  ASSERT_TRUE(QDir().mkpath(real));
  const QString link = h.harness.engine.folder.filePath("prod-link");
  ASSERT_TRUE(QFile::link(real, link));

  h.model().addFolders(true);
  h.model().addFolders(true);  // the panel is open already
  h.model().addFolders(false);
  // The third call asked for the other kind of panel and was ignored as well: one open panel holds
  // back both kinds.
  ASSERT_EQ(h.harness.presenter->folderChoices.size(), 1);
  EXPECT_EQ(h.harness.presenter->calls, QStringList({kProductionPanel}));
  // The link comes first, so keeping the first spelling seen would store prod-link and fail the
  // checks below.
  h.harness.presenter->folderChoices[0](QStringList({link, real}));
  ASSERT_TRUE(h.harness.settle());  // written once the engine has looked at it
  EXPECT_EQ(h.model().configuration().productionRepos, QStringList({real}));
  EXPECT_EQ(h.stored().productionRepos, QStringList({real}));

  // Choosing it again changes nothing: nothing is written or refreshed.
  const testing::FileStamp written = testing::stampOf(h.harness.configPath);
  h.choose({real}, true);
  // A second callback shows that answering the first panel let another one open.
  EXPECT_EQ(h.harness.presenter->folderChoices.size(), 2);
  EXPECT_EQ(h.model().configuration().productionRepos, QStringList({real}));
  ASSERT_TRUE(h.harness.settle());
  EXPECT_EQ(testing::stampOf(h.harness.configPath), written);
  // The start's scan, the look at the new entry and its refresh.
  EXPECT_EQ(h.harness.scans(), 3);
}

// Uses real git repositories, since whether two paths name the same repository depends on git's
// worktree links and not on the text of the paths.
TEST(AppModelFoldersTest, ProductionEntriesAreAddedAndRemovedByRepository) {
  testing::GitWorld world;
  const QString r = world.makeRepo("ws/r");
  QDir().mkpath(r + "/src");
  world.git(r, {"worktree", "add", "-q", world.path("ws/r-side"), "-b", "side"});
  const QString other = world.makeRepo("ws/other");
  ModelHarness harness;
  // The trailing slash makes the stored entry differ from the repository's plain path, so
  // comparing strings would not find the match.
  ConfigurationStore(harness.configPath).save(Configuration({}, {r + "/"}, 60));
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  const auto production = [&] {
    return ConfigurationStore(harness.configPath).load().productionRepos;
  };

  // Its subfolder and its linked worktree name it already; another repository is new.
  model.addFolders(true);
  const QStringList chosen{r + "/src", world.path("ws/r-side"), other};
  harness.presenter->folderChoices.last()(chosen);
  ASSERT_TRUE(harness.settle());
  // Of the three chosen paths two belong to ws/r and are left out, and one is appended. The old
  // entry keeps its slash: adding doesn't rewrite what is stored.
  EXPECT_EQ(production(), QStringList({r + "/", other}));

  // Every entry that keeps it production goes, however the row spells it.
  model.removeFolder(world.path("ws/r-side"), true);
  EXPECT_EQ(production(), QStringList({other}));
}

// An empty optional is the panel's answer for a cancel. No search appears, the scan count stays at
// the start's one, and a second panel can open, which it could not if the first were still taken
// as open.
TEST(AppModelFoldersTest, ACancelledPanelIsForgottenAndChangesNothing) {
  SearchHarness h("");
  h.model().addFolders();
  h.harness.presenter->folderChoices[0](std::nullopt);
  EXPECT_TRUE(h.model().repositorySelections().isEmpty());
  EXPECT_EQ(h.harness.scans(), 1);
  h.model().addFolders();
  EXPECT_EQ(h.harness.presenter->calls, QStringList({kFolderPanel, kFolderPanel}));
}

TEST(AppModelFoldersTest, NoPanelOpensBeforeTheAgreementIsAccepted) {
  ModelHarness harness;
  harness.agreement->accepted.reset();
  AppModel& model = harness.start();
  model.addFolders();
  model.addFolders(true);
  EXPECT_TRUE(harness.presenter->folderChoices.isEmpty());
}

// The repeated /w/a must not make a second row. Rows keep the order in which they were first
// found, so /w/b is at index 1, and each new row starts out chosen.
TEST(AppModelFoldersTest, ASearchListsEachRepositoryOnceAndChoosesIt) {
  SearchHarness h(found("/w/a") + found("/w/b") + found("/w/a") + kDone);
  const RepositorySelection& selection = h.search({"/w"});
  EXPECT_EQ(selection.folders, QStringList({"/w"}));
  ASSERT_EQ(selection.repositories.size(), 2);
  EXPECT_EQ(selection.repositories[1].repoPath, "/w/b");
  EXPECT_EQ(selection.selected, QSet<QString>({"/w/a", "/w/b"}));
  EXPECT_TRUE(selection.issues.isEmpty());
  EXPECT_EQ(h.model().additionMessage(), std::nullopt);
}

// Having found nothing decides the wording first, even when the search failed: the fourth case
// reports an unreadable folder rather than a search that couldn't finish. A failure is stored as a
// single issue whose path joins all the chosen folders, so "/w1, /w2" counts as 1 folder in that
// message.
TEST(AppModelFoldersTest, SearchEndingsSetTheirMessages) {
  struct Case {
    const char* name;
    QByteArray lines;
    QString message;
    QList<ScanIssue> issues;
    // The expected number of rows and also of chosen rows, as each found repository starts out
    // chosen.
    qsizetype repositories;
  };
  const QList<Case> cases{
      {"nothing found", kDone, "No repositories found. Try a folder closer to your projects.", {}, 0},
      {"nothing found, one unreadable folder", issue("/w1/locked") + kDone,
       "No repositories found. 1 folder couldn't be read.",
       {{"/w1/locked", "permission denied"}}, 0},
      {"failed after two found",
       found("/w1/a") + found("/w2/b") + R"({"error":"walk stopped; try again"})" "\n",
       "The search couldn't finish. walk stopped; try again",
       {{"/w1, /w2", "walk stopped; try again"}}, 2},
      {"failed having found nothing", R"({"error":"walk stopped; try again"})" "\n",
       "No repositories found. 1 folder couldn't be read.",
       {{"/w1, /w2", "walk stopped; try again"}}, 0},
      {"stopped before the done line", found("/w1/a"),
       "The search couldn't finish. Repository search stopped before it finished. Try adding the "
       "folder again.",
       {{"/w1, /w2",
         "Repository search stopped before it finished. Try adding the folder again."}},
       1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    SearchHarness h(test.lines);
    const RepositorySelection& selection = h.search({"/w1", "/w2"});
    EXPECT_EQ(h.model().additionMessage(), test.message);
    EXPECT_EQ(selection.issues, test.issues);
    EXPECT_EQ(selection.repositories.size(), test.repositories);
    EXPECT_EQ(selection.selected.size(), test.repositories);
  }
}

TEST(AppModelFoldersTest, CancellingARunningSearchRemovesItAndStopsTheEngine) {
  // The script prints one repository, then sleeps, so the cancel arrives while the engine is
  // running and has more output to come.
  SearchHarness h(found("/w/a"), "out discover\nsleep 30\nout discover\n");
  QSignalSpy message(&h.model(), &AppModel::additionMessageChanged);
  h.choose({"/w"});
  ASSERT_TRUE(waitUntil([&] { return !h.model().repositorySelections()[0].repositories.isEmpty(); }));
  h.model().cancelDiscovery(h.model().repositorySelections()[0].id);
  EXPECT_TRUE(h.model().repositorySelections().isEmpty());

  const QList<qint64> processes = h.harness.engine.processes();
  for (qint64 pid : processes) EXPECT_TRUE(testing::processGone(pid));
  // Whatever the ended search still delivers is dropped.
  testing::waitForBackgroundWork("the ended search");
  EXPECT_TRUE(h.model().repositorySelections().isEmpty());
  // A cancelled search says nothing to the user: neither the cancel nor the late end of the run
  // may touch the message.
  EXPECT_EQ(message.count(), 0);
}

TEST(AppModelFoldersTest, ReleasingTheModelStopsItsRunningSearches) {
  SearchHarness h(found("/w/a"), "out discover\nsleep 30\nout discover\n");
  h.choose({"/w"});
  ASSERT_TRUE(waitUntil([&] { return !h.model().repositorySelections()[0].repositories.isEmpty(); }));
  // From here h.model() would dereference a null pointer, so the remaining checks go through the
  // engine. The harness outlives the model, which gives the ended search time to report back to
  // nobody.
  h.harness.model.reset();
  for (qint64 pid : h.harness.engine.processes()) EXPECT_TRUE(testing::processGone(pid));
  testing::waitForBackgroundWork("the search's end, for a model that is gone");
}

TEST(AppModelFoldersTest, AddingNeedsAFinishedSearchWithSomethingChosen) {
  // The done line is a reply of its own, sent a second after the repositories. That leaves a span
  // in which both rows are listed while the search still runs, and the first add must be refused
  // in it.
  SearchHarness h(found("/w/a") + found("/w/b"), "out discover\nsleep 1\nout done\n");
  h.harness.engine.reply("done", kDone);
  h.choose({"/w"});
  ASSERT_TRUE(waitUntil([&] { return h.model().repositorySelections()[0].repositories.size() == 2; }));
  const QUuid id = h.model().repositorySelections()[0].id;
  h.model().addSelectedRepositories(id);  // still searching
  EXPECT_EQ(h.model().repositorySelections().size(), 1);
  ASSERT_TRUE(waitUntil([&] { return !h.model().repositorySelections()[0].isSearching; }));

  h.model().selectAllRepositories(id, false);
  h.model().addSelectedRepositories(id);  // nothing chosen
  EXPECT_EQ(h.model().repositorySelections().size(), 1);
  EXPECT_TRUE(h.model().configuration().watchedFolders.isEmpty());

  // A copy, because the calls that follow change the selection it was taken from.
  const DiscoveredRepository b = h.model().repositorySelections()[0].repositories[1];
  h.model().selectRepository(b, id, true);
  h.model().setWatchFolders(false, id);
  h.model().addSelectedRepositories(id);
  EXPECT_TRUE(h.model().repositorySelections().isEmpty());
  EXPECT_EQ(h.model().additionMessage(), std::nullopt);
  // With folder watching off, the chosen repository itself is watched instead of /w, and the one
  // left out is recorded as excluded.
  EXPECT_EQ(h.stored().watchedFolders, QStringList({"/w/b"}));
  EXPECT_EQ(h.stored().excludedRepos, QStringList({"/w/a"}));
  EXPECT_EQ(h.model().configuration(), h.stored());
}

TEST(AppModelFoldersTest, AddingAfterIssuesCountsTheChosenRepositories) {
  SearchHarness h(found("/w/a") + issue("/w/locked") + found("/w/b") + kDone);
  const QUuid id = h.search({"/w"}).id;
  // Leaves one of the two found repositories chosen, so the message must say 1 and not 2. Folder
  // watching is left as it was, which is why /w itself ends up stored.
  h.model().selectRepository(h.model().repositorySelections()[0].repositories[0], id, false);
  h.model().addSelectedRepositories(id);
  EXPECT_EQ(h.model().additionMessage(), "Added 1 repositories. 1 folder couldn't be read.");
  EXPECT_TRUE(h.model().repositorySelections().isEmpty());
  EXPECT_EQ(h.stored().watchedFolders, QStringList({"/w"}));
}

TEST(AppModelFoldersTest, AFailedAddKeepsTheSelectionAndShowsTheWriteError) {
  SearchHarness h(found("/w/a") + kDone);
  const QUuid id = h.search({"/w"}).id;
  ASSERT_TRUE(QFile::remove(h.harness.configPath));
  // A folder in the file's place makes the save fail. The selection must survive that, so the
  // user's choices aren't lost, and the configuration in memory must not run ahead of the disk.
  ASSERT_TRUE(QDir().mkpath(h.harness.configPath));
  h.model().addSelectedRepositories(id);
  ASSERT_TRUE(h.model().errorMessage().has_value());
  EXPECT_EQ(h.model().additionMessage(), h.model().errorMessage());
  EXPECT_EQ(h.model().repositorySelections().size(), 1);
  EXPECT_TRUE(h.model().configuration().watchedFolders.isEmpty());
}

TEST(AppModelFoldersTest, RemovingAFolderSavesItAndRemovingOneThatIsNotThereChangesNothing) {
  ModelHarness harness;
  harness.engine.folder.write(
      "config.json",
      R"({"watched_folders": ["/w/one", "/w/two"], "production_repos": ["/p"],)"
      R"( "excluded_repos": ["/w/one/x"]})");
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());

  model.removeFolder("/w/one");
  model.removeFolder("/p", true);
  // Read without waiting: both removals must be on disk by the time removeFolder returns. The
  // exclusion below /w/one stays although its watched folder is gone.
  const Configuration stored = ConfigurationStore(harness.configPath).load();
  EXPECT_EQ(stored.watchedFolders, QStringList({"/w/two"}));
  EXPECT_TRUE(stored.productionRepos.isEmpty());
  EXPECT_EQ(stored.excludedRepos, QStringList({"/w/one/x"}));
  ASSERT_TRUE(harness.settle());

  // Counted after settling, so that refreshes caused by the real removals aren't blamed on the
  // removal that does nothing.
  const int scans = harness.scans();
  model.removeFolder("/w/absent");
  EXPECT_EQ(model.configuration(), stored);
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(harness.scans(), scans);
}

}  // namespace
}  // namespace orvane
