/*
 * Checks the heading of a folder search: its title, its count, the spinner and the cancel button.
 * The first tests feed a selection by hand, so each state can be shown without an engine run. The
 * last one starts a real search through the model and watches the view follow it from running to
 * ended to cancelled.
 */
#include "app/ui/settings/discovery_progress.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "app/ui/activity_indicator.h"
#include "app/ui/model/app_model.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane {
namespace {

using testing::ModelHarness;
using testing::waitUntil;

QString text(const QWidget& view, const char* name) {
  return view.findChild<QLabel*>(name)->text();
}

TEST(DiscoveryProgressTest, AbbreviatesTheHomeFolderOnlyAtAFolderBoundary) {
  // "/home/annex" begins with the same characters as the home folder, but the next one is "e" and
  // not a slash, so it must stay whole.
  const QString home = "/home/ann";
  struct Case {
    QString path, shown;
  } cases[] = {
      {"/home/ann/projects", "~/projects"},
      {"/home/ann", "~"},
      {"/home/annex/projects", "/home/annex/projects"},
      {"/srv/home/ann", "/srv/home/ann"},
  };
  for (const Case& c : cases) EXPECT_EQ(abbreviatingWithTilde(c.path, home), c.shown) << c.path.toStdString();
  // With the root as home every absolute path would match, so nothing is shortened then.
  EXPECT_EQ(abbreviatingWithTilde("/srv/x", "/"), "/srv/x");
}

TEST(DiscoveryProgressTest, TitleNamesTheFoldersWhileSearchingAndCountsWhatWasFound) {
  ModelHarness harness;
  AppModel& model = harness.start();
  struct Case {
    QStringList folders;
    bool searching;
    QString title;
  } cases[] = {
      {{QDir::homePath() + "/projects"}, true, "Looking for repositories in ~/projects\u2026"},
      {{"/a", "/b", "/c"}, true, "Looking for repositories in 3 folders\u2026"},
      {{}, true, "Looking for repositories in 0 folders\u2026"},
      {{"/a"}, false, "Choose repositories to add"},
  };
  for (const Case& c : cases) {
    RepositorySelection selection(c.folders);
    selection.isSearching = c.searching;
    selection.receive({"/a/one", "/a/one", "one"});
    selection.receive({"/a/two", "/a/two", "two"});
    DiscoveryProgress view(model, selection);
    EXPECT_EQ(text(view, "title"), c.title);
    EXPECT_EQ(text(view, "count"), "2 found");
    // isVisibleTo tells whether the spinner would show if the view did, which works here although
    // the view is never shown.
    EXPECT_EQ(view.findChild<ActivityIndicator*>("spinner")->isVisibleTo(&view), c.searching);
    EXPECT_TRUE(view.findChild<QPushButton*>("cancel")->isVisibleTo(&view));
  }
  EXPECT_TRUE(harness.settle());
}

TEST(DiscoveryProgressTest, FollowsTheRunningSearchAndCancelRemovesIt) {
  ModelHarness harness;
  harness.engine.reply("discover",
                       R"({"repository":{"path":"/p/a","repo_path":"/p/a","name":"a"}})" "\n"
                       R"({"done":true})" "\n");
  // The engine's answer has to be in place before the folders are chosen, since that choice starts
  // the search.
  harness.engine.steps("discover", "out discover\n");
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  model.addFolders(false);
  // Calling the kept callback plays the user's answer to the folder panel.
  harness.presenter->folderChoices.last()(QStringList({"/p"}));
  ASSERT_EQ(model.repositorySelections().size(), 1);

  DiscoveryProgress view(model, model.repositorySelections().first());
  EXPECT_EQ(text(view, "title"), "Looking for repositories in /p\u2026");
  // The view was built while the search ran, so its own copy must be brought up to date by the
  // model's announcements.
  ASSERT_TRUE(waitUntil([&] { return !view.selection().isSearching; }));
  EXPECT_EQ(text(view, "title"), "Choose repositories to add");
  EXPECT_EQ(text(view, "count"), "1 found");

  view.findChild<QPushButton*>("cancel")->click();
  EXPECT_TRUE(model.repositorySelections().isEmpty());
  EXPECT_EQ(text(view, "count"), "1 found");  // the last copy stays until its owner drops it
}

}  // namespace
}  // namespace orvane
