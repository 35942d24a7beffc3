/*
 * Writes the pictures of the setup and checks their number, place, format and size by loading each
 * file back from disk.
 */
#include "app/ui/setup/onboarding_screenshots.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

// Writes the pictures where the build keeps them, for people to look at.
TEST(OnboardingScreenshotsTest, WritesEveryStepInItsPhasesInBothAppearancesAtScaleTwo) {
  const QString directory = QStringLiteral(ORVANE_SETUP_SCREENSHOTS_DIR);
  const QStringList written = OnboardingScreenshots::write(directory);
  // Light and dark double the sum of 25 to 50 pictures; a new phase changes a number in the sum.
  ASSERT_EQ(written.size(), 2 * (1 + 5 + 5 + 4 + 4 + 6));
  for (const QString& path : written) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(QFileInfo(path).path(), directory);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("setup-"));
    QImage image;
    ASSERT_TRUE(image.load(path, "PNG"));
    // Scale two turns 760 into 1520, while the height may grow beyond 1200.
    EXPECT_EQ(image.width(), 2 * 760);
    EXPECT_GE(image.height(), 2 * 600);
  }
  EXPECT_TRUE(written.contains(directory + "/setup-5-done-saved-dark.png"));
  EXPECT_TRUE(written.contains(directory + "/setup-window-start-light.png"));
}

}  // namespace
}  // namespace orvane
