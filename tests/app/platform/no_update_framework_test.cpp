#include "app/platform/no_update_framework.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "tests/app/core/temporary_folder.h"

namespace orvane {
namespace {

TEST(NoUpdateFrameworkTest, StartsAndCanNeverCheck) {
  TemporaryFolder folder;
  NoUpdateFramework framework(folder.path("updates.ini"));
  EXPECT_EQ(framework.startUpdater(), std::nullopt);
  framework.checkForUpdates();
  EXPECT_FALSE(framework.canCheckForUpdates());
}

TEST(NoUpdateFrameworkTest, KeepsTheAutomaticCheckAcrossInstancesAndAnnouncesIt) {
  TemporaryFolder folder;
  const QString path = folder.path("Orvane/updates.ini");
  {
    NoUpdateFramework framework(path);
    EXPECT_FALSE(framework.automaticallyChecksForUpdates());
    QSignalSpy changed(&framework, &UpdateFramework::automaticallyChecksForUpdatesChanged);
    framework.setAutomaticallyChecksForUpdates(true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toBool(), true);
  }
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_TRUE(NoUpdateFramework(path).automaticallyChecksForUpdates());
}

TEST(NoUpdateFrameworkTest, AFailedWriteAnnouncesTheSettingStillInForce) {
  TemporaryFolder folder;
  // A folder where the file should be: the settings file cannot be written.
  const QString path = folder.path("updates.ini");
  ASSERT_TRUE(QDir().mkpath(path));
  NoUpdateFramework framework(path);
  QSignalSpy changed(&framework, &UpdateFramework::automaticallyChecksForUpdatesChanged);
  framework.setAutomaticallyChecksForUpdates(true);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toBool(), false);
  EXPECT_FALSE(framework.automaticallyChecksForUpdates());
}

TEST(NoUpdateFrameworkTest, DefaultPathIsUnderTheConfigFolder) {
  qputenv("XDG_CONFIG_HOME", "/somewhere/config");
  EXPECT_EQ(NoUpdateFramework::defaultSettingsPath(), "/somewhere/config/Orvane/updates.ini");
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace orvane
