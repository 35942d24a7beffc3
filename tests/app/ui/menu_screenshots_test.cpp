/*
 * Draws the menu to PNG files and checks their names, sizes and number. The first test writes the
 * fixtures' pictures through MenuScreenshots::write; the second builds a ViewWorld with awkward
 * rows, puts its model into one state after another and draws each in light and dark. The states
 * share one model, so each is cleared before the next is shown.
 */
#include "app/ui/menu_screenshots.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <functional>

#include "app/core/menu_screenshot_fixture.h"
#include "app/ui/app_model.h"
#include "app/ui/commit_preview.h"
#include "app/ui/repository_row.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/temp_folder.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

TEST(MenuScreenshotsTest, WritesOnePngPerFixtureIntoANewFolderAndReplacesThemLater) {
  testing::TempFolder folder;
  // Neither shots nor menu exists yet, so the first run has to create both levels.
  const QString directory = folder.path() + "/shots/menu";
  const QList<MenuScreenshotFixture> fixtures = MenuScreenshotFixture::all();
  // The second run finds the files of the first in place and has to write over them with the same
  // result.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const QStringList written = MenuScreenshots::write(directory);
    ASSERT_EQ(written.size(), fixtures.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
      EXPECT_EQ(written[i], directory + "/" + fixtures[i].filename());
      QImage image;
      ASSERT_TRUE(image.load(written[i], "PNG")) << written[i].toStdString();
      EXPECT_EQ(image.width(), 920);
      // Pictures have two pixels to a unit of layout, as the preview below shows with 420 giving
      // 840, so an odd height would mean half a unit.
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
using testing::row;
using testing::ViewWorld;

// Long enough that path, branch and error text cannot fit the menu and have to be shortened.
const QByteArray kLongPath =
    "/w/clients/northwind-traders/platform-services/internal-tools/release-engineering/"
    "deployment-orchestration-service";
const QByteArray kLongBranch = "feature/rework-of-the-release-pipeline-with-staged-rollouts";

/// The menu in states beyond the fixtures, light and dark: long names with
/// an error, both sheets, the commit preview. Set ORVANE_PICTURES to a
/// folder to keep them (and the fixtures' pictures) for a look.
TEST(MenuScreenshotsTest, OtherStatesAreDrawnAtTheMenuWidth) {
  testing::TempFolder folder;
  const QString kept = qEnvironmentVariable("ORVANE_PICTURES");
  const QString directory = kept.isEmpty() ? folder.path() : kept;
  ASSERT_TRUE(QDir().mkpath(directory));
  if (!kept.isEmpty()) MenuScreenshots::write(directory);

  const json commits = {{"commits", json::array({{{"sha", "abc1234"},
                                                  {"subject", "Draw the row's counts in a column of their own so that long names shorten"},
                                                  {"files", {"app/ui/repository_row.cpp", "app/ui/eliding_label.cpp"}}},
                                                 {{"sha", "def5678"}, {"subject", "Fix the parser"}, {"files", json::array()}}})},
                        {"ahead", 2},
                        {"name", "api"}};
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
  // Returns a copy. An unknown path fails the test but still yields an empty row, so the remaining
  // pictures are drawn.
  auto repository = [&](const QString& path) {
    for (const Repository& r : model.repositories()) {
      if (r.path == path) return r;
    }
    ADD_FAILURE() << path.toStdString();
    return Repository();
  };
  // The upstream is set on this copy alone; the row in the model stays as the scan reported it.
  Repository production = repository(QString(kLongPath));
  production.upstream = "refs/remotes/origin/" + kLongBranch;

  struct Shot {
    QString name;
    std::function<void()> show;
  };
  // The first shot changes nothing, because the rows themselves are the state to draw.
  const Shot shots[] = {
      {"long-names", [] {}},
      {"confirmation",
       [&] { model.setActionPrompt(ActionPrompt{"delete-remote", production, {}}); }},
      {"cleanup", [&] { model.setCleanupSelection(QString("/w/api")); }},
  };
  for (const Shot& shot : shots) {
    for (bool dark : {false, true}) {
      SCOPED_TRACE(shot.name.toStdString() + (dark ? " dark" : " light"));
      // Set up again for each colour scheme, since the end of the loop clears it.
      shot.show();
      const QImage image = MenuScreenshots::menuPicture(model, dark);
      // The long names must not widen the menu: the width is that of the fixtures' pictures.
      EXPECT_EQ(image.width(), 920);
      MenuScreenshots::save(image, directory + "/state-" + shot.name + (dark ? "-dark" : "-light") + ".png");
      // Both are cleared whichever was set, or the confirmation would still be showing in the
      // cleanup picture.
      model.dismissActionPrompt();
      model.setCleanupSelection(std::nullopt);
    }
  }
  for (bool dark : {false, true}) {
    RepositoryRow shown(model, repository("/w/api"));
    const QImage image = MenuScreenshots::picture(*shown.preview(), dark, 420);
    // A width of 420 is drawn at two pixels each, which makes 840.
    EXPECT_EQ(image.size(), QSize(840, 600));
    MenuScreenshots::save(image, directory + "/state-preview" + (dark ? "-dark" : "-light") + ".png");
  }
}

}  // namespace
}  // namespace orvane
