/*
 * Renders the menu, a commit preview and the settings view into images and checks their sizes and
 * how they are laid out. Each test prepares a model first, then draws it through MenuScreenshots.
 * The first test writes the shared fixtures to disk and reads them back, while the others build a
 * ViewWorld with extreme data and draw it light and dark. Those pictures are saved under the
 * folder that picturesFolder gives.
 */
#include "app/ui/menu/menu_screenshots.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QScrollBar>

#include <functional>

#include "app/core/presentation/menu_screenshot_fixture.h"
#include "app/ui/model/app_model.h"
#include "app/ui/menu/commit_preview.h"
#include "app/ui/menu/repository_row.h"
#include "app/ui/settings/settings_view.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/temp_folder.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

// The target is two levels deep in a fresh temporary folder, so the first run has to create both.
// The second run finds every file already there and has to write over it.
TEST(MenuScreenshotsTest, WritesOnePngPerFixtureIntoANewFolderAndReplacesThemLater) {
  testing::TempFolder folder;
  const QString directory = folder.path() + "/shots/menu";
  const QList<MenuScreenshotFixture> fixtures = MenuScreenshotFixture::all();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const QStringList written = MenuScreenshots::write(directory);
    // An assertion, because the loop reads fixtures by the same index. The height comparison after
    // it also needs at least nine entries, as it reads number 8.
    ASSERT_EQ(written.size(), fixtures.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
      EXPECT_EQ(written[i], directory + "/" + fixtures[i].filename());
      QImage image;
      ASSERT_TRUE(image.load(written[i], "PNG")) << written[i].toStdString();
      // Pictures have two pixels per unit of width, so 920 is a menu 460 wide. Doubling is also
      // why the height must be even.
      EXPECT_EQ(image.width(), 920);
      EXPECT_EQ(image.height() % 2, 0);
    }
    // A longer list makes a taller picture.
    EXPECT_LT(QImage(written[0]).height(), QImage(written[8]).height());
  }
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

using nlohmann::json;
using testing::candidate;
using testing::kLongBranch;
using testing::kLongPath;
using testing::picturesFolder;
using testing::row;
using testing::ViewWorld;


/// The menu in states beyond the fixtures, light and dark: long names with
/// an error, both sheets, the commit preview. Set ORVANE_PICTURES to a
/// folder to keep them (and the fixtures' pictures) for a look.
TEST(MenuScreenshotsTest, OtherStatesAreDrawnAtTheMenuWidth) {
  testing::TempFolder folder;
  const QString directory = picturesFolder(folder);
  // An empty value counts as unset. Without a folder to keep them in, the fixtures are not written
  // again here.
  if (!qEnvironmentVariable("ORVANE_PICTURES").isEmpty()) MenuScreenshots::write(directory);

  // Two commits to go with an ahead count of 2, one with files and one with none, so the preview
  // is drawn with both kinds.
  const json commits = {{"commits", json::array({{{"sha", "abc1234"},
                                                  {"subject", "Draw the row's counts in a column of their own so that long names shorten"},
                                                  {"files", {"app/ui/menu/repository_row.cpp", "app/ui/eliding_label.cpp"}}},
                                                 {{"sha", "def5678"}, {"subject", "Fix the parser"}, {"files", json::array()}}})},
                        {"ahead", 2},
                        {"name", "api"}};
  // The worktree at /w/api-topic names /w/api as its repository, and the one cleanup candidate is
  // that worktree. This is what the cleanup sheet opened for /w/api has to list.
  ViewWorld world({row(kLongPath,
                       {{"name", "deployment-orchestration-service-for-the-northwind-platform"},
                        {"ahead", 12345}, {"behind", 3}, {"diverged", true}, {"dirty", true},
                        {"production", true},
                        {"error", "fatal: bad revision 'refs/remotes/origin/" + kLongBranch.toStdString() +
                                      "..HEAD'"}},
                       kLongBranch),
                   row("/w/api", commits),
                   row("/w/api-topic", {{"name", "api"}}, "topic", "/w/api"),
                   row("/w/docs", {{"name", "docs"}, {"behind", 2}, {"not_checked_out", true}},
                       "release")},
                  json::array({candidate("/w/api-topic", "topic", true)}));
  AppModel& model = world.model();
  // Returns a copy. An unknown path records a failure and gives an empty Repository, because a
  // fatal assertion cannot be used in a function that returns a value.
  auto repository = [&](const QString& path) {
    for (const Repository& r : model.repositories()) {
      if (r.path == path) return r;
    }
    ADD_FAILURE() << path.toStdString();
    return Repository();
  };
  // The upstream is added to this copy only. It reaches the picture through the prompt, and the
  // model's own repository stays as it was.
  Repository production = repository(QString(kLongPath));
  production.upstream = "refs/remotes/origin/" + kLongBranch;

  // A state to draw: the name becomes part of the file name, and show puts the model into that
  // state. It runs once for each appearance, so it must be repeatable.
  struct Shot {
    QString name;
    std::function<void()> show;
  };
  // The long names are in the world from the start, so that shot has nothing to set up.
  const Shot shots[] = {
      {"long-names", [] {}},
      {"confirmation",
       [&] { model.setActionPrompt(ActionPrompt{"delete-remote", production, {}}); }},
      {"cleanup", [&] { model.setCleanupSelection(QString("/w/api")); }},
  };
  for (const Shot& shot : shots) {
    for (bool dark : {false, true}) {
      SCOPED_TRACE(shot.name.toStdString() + (dark ? " dark" : " light"));
      shot.show();
      const QImage image = MenuScreenshots::menuPicture(model, dark);
      EXPECT_EQ(image.width(), 920);
      MenuScreenshots::save(image, directory + "/state-" + shot.name + (dark ? "-dark" : "-light") + ".png");
      // Both sheets are cleared whichever one was open, so every picture starts from the plain
      // menu. Otherwise the confirmation would still be open when the cleanup sheet is drawn.
      model.dismissActionPrompt();
      model.setCleanupSelection(std::nullopt);
    }
  }
  for (bool dark : {false, true}) {
    // The row is built anew for each appearance and must outlive the picture, since the preview is
    // reached through it. No hover is needed to draw it.
    RepositoryRow shown(model, repository("/w/api"));
    const QImage image = MenuScreenshots::picture(*shown.preview(), dark, 420);
    // Twice 420 by 300.
    EXPECT_EQ(image.size(), QSize(840, 600));
    MenuScreenshots::save(image, directory + "/state-preview" + (dark ? "-dark" : "-light") + ".png");
  }
}

/// The settings window at its smallest width, light and dark, with every
/// section in use: repositories, folders and production repositories with
/// long paths, a finished folder search with long found paths and problems,
/// missing worktrees, an error. Kept with the others under ORVANE_PICTURES.
TEST(MenuScreenshotsTest, TheSettingsWindowIsDrawnWithEverySection) {
  testing::TempFolder folder;
  const QString directory = picturesFolder(folder);
  const QByteArray home = "/home/dev/projects";
  const QByteArray longFolder = home + "/clients/northwind-traders/platform-services";
  ViewWorld world(
      {row(home + "/api", {{"name", "api"}}),
       row(home + "/api-topic", {{"name", "api"}}, "topic", home + "/api"),
       row(kLongPath, {{"name", "deployment-orchestration-service-for-the-northwind-platform"},
                       {"missing_worktrees", json::array({"/tmp/gone-1", "/tmp/gone-2"})},
                       {"prune_token", "t"}}),
       row(home + "/docs", {{"name", "docs"}, {"missing_worktrees", json::array({"/tmp/old"})}})},
      json::array(), Configuration({QString(home), QString(longFolder)}, {QString(kLongPath)}, 60));
  // The search result and the error are in the model before either view is built, so each view
  // starts with those sections filled.
  testing::search(world.harness, {QString(longFolder)}, testing::longSearch(longFolder));
  world.model().setErrorMessage(QString("Could not save " + longFolder +
                                        "/config.json: No space left on device"));
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    SettingsView view(world.model(), *world.model().updater(), "updates.example");
    // The view counts as shown and is laid out, but no window appears on the screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setFixedWidth(520);
    // While the view is still too short, a scroll bar would take width from the form. Its texts
    // would then wrap differently from the height measured below.
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.show();
    // Tall enough to show the whole form without scrolling, measured again
    // as pickers and wrapped texts settle once shown.
    const int frame = 2 * view.frameWidth();
    // Each round measures the form and compares. A wrong height is corrected and answered with
    // false, so the next round measures again after the layout has settled. Only a height that
    // needed no change ends the wait.
    testing::waitUntil(
        [&] {
          testing::waitUntilIdle("the settings form to lay out");
          // The frame is taken off the width before measuring and added back to the height. With a
          // frame 1 wide, the form is measured at 518 and the view made 2 taller than the result.
          const int whole = view.widget()->heightForWidth(520 - frame) + frame;
          if (view.height() == whole) return true;
          view.setFixedHeight(whole);
          return false;
        },
        "the window to keep the height of the whole form");
    const QImage image = MenuScreenshots::picture(view, dark, 520);
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible()) << "the form is wider than its window";
    // Equal heights mean that nothing is left to scroll to.
    EXPECT_EQ(view.widget()->height(), view.viewport()->height()) << "the form is cut at the bottom";
    MenuScreenshots::save(image, directory + "/settings" + (dark ? "-dark" : "-light") + ".png");
  }
}

}  // namespace
}  // namespace orvane
