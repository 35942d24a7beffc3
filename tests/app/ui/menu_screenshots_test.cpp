#include "app/ui/menu_screenshots.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include "app/core/menu_screenshot_fixture.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/temp_folder.h"

namespace orvane {
namespace {

TEST(MenuScreenshotsTest, WritesOnePngPerFixtureIntoANewFolderAndReplacesThemLater) {
  testing::TempFolder folder;
  const QString directory = folder.path() + "/shots/menu";
  const QList<MenuScreenshotFixture> fixtures = MenuScreenshotFixture::all();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const QStringList written = MenuScreenshots::write(directory);
    ASSERT_EQ(written.size(), fixtures.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
      EXPECT_EQ(written[i], directory + "/" + fixtures[i].filename());
      QImage image;
      ASSERT_TRUE(image.load(written[i], "PNG")) << written[i].toStdString();
      EXPECT_EQ(image.width(), 920);
      EXPECT_EQ(image.height() % 2, 0);
    }
    // A longer list makes a taller picture.
    EXPECT_LT(QImage(written[0]).height(), QImage(written[8]).height());
  }
}

}  // namespace
}  // namespace orvane
