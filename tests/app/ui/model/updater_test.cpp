/*
 * Drives an updater over a recording framework and checks the values it mirrors, the error text it
 * holds and the signals it sends. Calls go down from the updater to the framework, which counts or
 * stores them and changes nothing else. Changes come back up when a test calls an announce method,
 * and after construction the mirrors move on such a report alone. The last two tests replace that
 * set-up in one respect each: one uses the build's own framework, the other announces from a
 * second thread.
 */
#include "app/ui/model/updater.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include "app/platform/no_update_framework.h"
#include "tests/app/core/patience.h"
#include "tests/app/ui/recording_update_framework.h"

namespace orvane {
namespace {

using testing::RecordingUpdateFramework;

// An updater over a recording framework that the test keeps reaching.
struct Fixture {
  // The flags are set before the updater is built, because its mirrors take their first values
  // from the framework without waiting for a signal.
  explicit Fixture(bool canCheck = false, bool automatic = false) {
    auto owned = std::make_unique<RecordingUpdateFramework>();
    owned->canCheck = canCheck;
    owned->automatic = automatic;
    // The raw pointer must be taken before the move, which leaves `owned` null. It stays valid as
    // long as the updater does.
    framework = owned.get();
    updater = std::make_unique<Updater>(std::move(owned));
  }
  RecordingUpdateFramework* framework;
  std::unique_ptr<Updater> updater;
};

TEST(UpdaterTest, WithoutControllerDrawsTheCheckEnabledAndDoesNothing) {
  Updater updater(nullptr);
  QSignalSpy canCheck(&updater, &Updater::canCheckForUpdatesChanged);
  QSignalSpy automatic(&updater, &Updater::automaticallyChecksForUpdatesChanged);
  QSignalSpy error(&updater, &Updater::errorMessageChanged);

  updater.start();
  updater.checkForUpdates();
  updater.setAutomaticallyChecksForUpdates(true);

  EXPECT_EQ(updater.controller(), nullptr);
  EXPECT_TRUE(updater.canCheckForUpdates());
  EXPECT_FALSE(updater.automaticallyChecksForUpdates());
  EXPECT_EQ(updater.errorMessage(), std::nullopt);
  // Counts cannot be negative, so a sum of zero proves that none of the three signals was sent.
  EXPECT_EQ(canCheck.count() + automatic.count() + error.count(), 0);
}

TEST(UpdaterTest, MirrorsHoldTheFrameworkValuesBeforeStart) {
  Fixture fixture(true, true);
  EXPECT_TRUE(fixture.updater->canCheckForUpdates());
  EXPECT_TRUE(fixture.updater->automaticallyChecksForUpdates());
  EXPECT_EQ(fixture.framework->starts, 0);
  EXPECT_EQ(fixture.updater->controller(), fixture.framework);
}

TEST(UpdaterTest, StartsOnceAfterSuccess) {
  Fixture fixture;
  fixture.updater->start();
  fixture.updater->start();
  EXPECT_EQ(fixture.framework->starts, 1);
  EXPECT_EQ(fixture.updater->errorMessage(), std::nullopt);
}

TEST(UpdaterTest, FailedStartShowsItsTextAndTheNextStartTriesAgain) {
  Fixture fixture;
  // One queued failure: the first start takes it off the list, and the second finds the list empty
  // and succeeds.
  fixture.framework->startFailures = {"The updater failed to start."};
  QSignalSpy error(fixture.updater.get(), &Updater::errorMessageChanged);

  fixture.updater->start();
  EXPECT_EQ(fixture.updater->errorMessage(), QString("The updater failed to start."));
  EXPECT_EQ(error.count(), 1);

  fixture.updater->start();
  EXPECT_EQ(fixture.framework->starts, 2);
  EXPECT_EQ(fixture.updater->errorMessage(), std::nullopt);
  // Two changes by now: from no error to the text, then from the text back to no error.
  EXPECT_EQ(error.count(), 2);

  fixture.updater->start();
  // A success ends the retries, so the third call does not reach the framework and the count stays
  // at 2.
  EXPECT_EQ(fixture.framework->starts, 2);
}

TEST(UpdaterTest, ChecksThroughTheController) {
  Fixture fixture;
  fixture.updater->checkForUpdates();
  EXPECT_EQ(fixture.framework->checks, 1);
}

TEST(UpdaterTest, SettingChangesTheMirrorOnlyWhenTheFrameworkReportsIt) {
  Fixture fixture;
  QSignalSpy automatic(fixture.updater.get(), &Updater::automaticallyChecksForUpdatesChanged);

  fixture.updater->setAutomaticallyChecksForUpdates(true);
  // The request arrived, but the recording framework neither changes its own flag nor signals, so
  // the mirror has nothing to follow yet.
  EXPECT_EQ(fixture.framework->writes, QList<bool>{true});
  EXPECT_FALSE(fixture.updater->automaticallyChecksForUpdates());
  EXPECT_EQ(automatic.count(), 0);

  fixture.framework->announceAutomatic(true);
  EXPECT_TRUE(fixture.updater->automaticallyChecksForUpdates());
  EXPECT_EQ(automatic.count(), 1);
}

TEST(UpdaterTest, TheBuildsOwnFrameworkAllowsAManualCheckOnceStarted) {
  QTemporaryDir folder;
  QStringList reports;
  Updater updater(std::make_unique<NoUpdateFramework>(
      folder.filePath("updates.ini"),
      [&](const QString& text, std::function<void()>) { reports.append(text); }));
  EXPECT_FALSE(updater.canCheckForUpdates());
  updater.start();
  EXPECT_TRUE(updater.canCheckForUpdates());
  // The report callback never calls the function it is handed, so the report still counts as open
  // when the test ends.
  updater.controller()->checkForUpdates();
  EXPECT_EQ(reports, QStringList({NoUpdateFramework::noUpdateText()}));
  EXPECT_FALSE(updater.canCheckForUpdates());  // until the report is dismissed
}

TEST(UpdaterTest, AChangeAnnouncedOnAnotherThreadReachesTheMirrorOnItsOwn) {
  Fixture fixture;
  QSignalSpy canCheck(fixture.updater.get(), &Updater::canCheckForUpdatesChanged);

  // Joining at once means the announcement has been made before the next line runs; what remains
  // open is its delivery to this thread.
  std::thread([&] { fixture.framework->announceCanCheck(true); }).join();
  EXPECT_FALSE(fixture.updater->canCheckForUpdates());  // not yet applied here

  testing::waitUntil([&] { return fixture.updater->canCheckForUpdates(); },
                     "the announcement to reach the main thread");
  EXPECT_EQ(canCheck.count(), 1);
}

}  // namespace
}  // namespace orvane
