/*
 * Drives NoUpdateFramework through its whole life: starting, checking, reporting and keeping the
 * automatic-check setting. Reports go to a callback that stores the text and the function to call
 * on dismissal, so a test decides when a report ends. A check counts only after startUpdater and
 * while no report is open, and QSignalSpy records how that availability is announced. The settings
 * tests use files in temporary folders and build a second instance on the same path to see what
 * was really written.
 */
#include "app/platform/no_update_framework.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

#include "tests/app/core/temporary_folder.h"

namespace orvane {
namespace {

// A report the test dismisses by hand, as the user closes the message.
struct RecordedReports {
  // The returned function keeps a pointer to this struct, so the struct must outlive any framework
  // that may still report. It does not call `done` but stores it, which leaves the report open
  // until the test calls `dismiss`.
  NoUpdateFramework::Report report() {
    return [this](const QString& text, std::function<void()> done) {
      texts.append(text);
      dismiss = std::move(done);
    };
  }
  QStringList texts;
  std::function<void()> dismiss;
};

TEST(NoUpdateFrameworkTest, AStartedFrameworkChecksAndReportsThatNoUpdateIsAvailable) {
  TemporaryFolder folder;
  RecordedReports reports;
  NoUpdateFramework framework(folder.path("updates.ini"), reports.report());
  QSignalSpy canCheck(&framework, &UpdateFramework::canCheckForUpdatesChanged);
  EXPECT_FALSE(framework.canCheckForUpdates());
  framework.checkForUpdates();  // not before it has started
  EXPECT_TRUE(reports.texts.isEmpty());

  EXPECT_EQ(framework.startUpdater(), std::nullopt);
  EXPECT_TRUE(framework.canCheckForUpdates());
  framework.checkForUpdates();
  ASSERT_EQ(reports.texts.size(), 1);
  EXPECT_TRUE(reports.texts[0].startsWith("No update is available.")) << reports.texts[0].toStdString();

  // One report at a time: the check is off until the user dismisses it.
  EXPECT_FALSE(framework.canCheckForUpdates());
  // A check asked for while the report is open is dropped, not queued: the count stays at 1, and
  // dismissing the report brings up no second one.
  framework.checkForUpdates();
  EXPECT_EQ(reports.texts.size(), 1);
  reports.dismiss();
  EXPECT_TRUE(framework.canCheckForUpdates());
  QList<bool> announced;
  // The first argument of each signal is the new value: true on starting, false while the report
  // is open, true once it is dismissed. The two ignored checks add nothing to the list.
  for (const QList<QVariant>& signal : canCheck) announced.append(signal[0].toBool());
  EXPECT_EQ(announced, QList<bool>({true, false, true}));
}

TEST(NoUpdateFrameworkTest, AReportDismissedAfterTheFrameworkIsGoneIsHarmless) {
  TemporaryFolder folder;
  RecordedReports reports;
  {
    // The framework is destroyed at the end of this scope while its dismissal function lives on in
    // `reports`, so calling that function must not touch the framework.
    NoUpdateFramework framework(folder.path("updates.ini"), reports.report());
    framework.startUpdater();
    framework.checkForUpdates();
  }
  ASSERT_TRUE(reports.dismiss);
  reports.dismiss();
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
  // A new instance has only the file to go by, so true here shows that the setting was written and
  // read back.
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
  // The signal comes even though the value has not changed: true was asked for, the write failed,
  // and false is announced. A listener that already shows true is thus told to go back.
  EXPECT_EQ(changed[0][0].toBool(), false);
  EXPECT_FALSE(framework.automaticallyChecksForUpdates());
}

TEST(NoUpdateFrameworkTest, DefaultPathIsUnderTheConfigFolder) {
  qputenv("XDG_CONFIG_HOME", "/somewhere/config");
  EXPECT_EQ(NoUpdateFramework::defaultSettingsPath(), "/somewhere/config/Orvane/updates.ini");
  // The variable belongs to the whole process, so it is removed again before other tests run.
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace orvane
