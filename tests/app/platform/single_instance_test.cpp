/*
 * Checks that one folder admits one running instance and that further launches hand their request
 * to it. Competing launches run as real processes through Launch, because killing or freezing a
 * holder cannot be tried inside the test's own process. Each launch reports on standard output,
 * and a test first waits for it to settle, then reads its lines: "handed" for one that gave its
 * request away, "holding" for one that took the instance, followed by the requests it received.
 * Where the holder is an object in the test itself, signal spies show what reached it.
 */
#include "app/platform/single_instance.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/core/patience.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/temporary_folder.h"

namespace orvane {
namespace {

using testing::patience;

// A launch in a process of its own, over the test's runtime folder.
struct Launch {
  /// `patience`: how long it waits for a holder that does not answer.
  Launch(const TemporaryFolder& folder, const QString& request,
         std::optional<std::chrono::milliseconds> patience = std::nullopt) {
    QStringList arguments{folder.path(), request};
    // Without a value the argument is left out and the program falls back to its own 30000 ms. In
    // this constructor `patience` is the parameter, which hides the function of that name used in
    // the destructor.
    if (patience) arguments.append(QString::number(patience->count()));
    process.start(ORVANE_INSTANCE_LAUNCH, arguments);
  }
  ~Launch() {
    // Kills and then waits, so the process is gone before the temporary folder, declared earlier
    // in each test, is removed.
    process.kill();
    process.waitForFinished(static_cast<int>(patience().count()));
  }

  QStringList lines() {
    // Reading takes the bytes out of the process, so they are gathered in `output` and the whole
    // is split anew on each call. Decoding the whole also mends a character whose bytes arrived in
    // two reads.
    output += process.readAllStandardOutput();
    return QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts);
  }
  bool holds() { return lines().contains("holding"); }
  bool ended() const { return process.state() == QProcess::NotRunning; }
  /// Waits until it holds the instance or has ended.
  bool settle() {
    // True covers both outcomes, so callers still have to look at the lines or at `holds` to learn
    // which one came about.
    return testing::waitQuietly([this] { return holds() || ended(); }, "the launch to hold the instance or end");
  }

  QProcess process;
  QByteArray output;
};

QStringList received(const QSignalSpy& spy) {
  QStringList requests;
  for (const QList<QVariant>& signal : spy) requests.append(signal[0].toString());
  return requests;
}

TEST(SingleInstanceTest, TheFirstLaunchHoldsAndALaterOneHandsItsRequestToIt) {
  TemporaryFolder folder;
  {
    SingleInstance first(folder.path(), "orvane");
    // The spy is connected before the claim, so no request can arrive unrecorded.
    QSignalSpy requests(&first, &SingleInstance::requestReceived);
    ASSERT_EQ(first.claim("open"), SingleInstance::Claim::Holding);
    EXPECT_EQ(first.lockPath(), folder.path("orvane.lock"));
    EXPECT_EQ(first.socketPath(), folder.path("orvane.socket"));

    Launch second(folder, "setup");
    ASSERT_TRUE(second.settle()) << "the second launch did not end";
    EXPECT_EQ(second.lines(), QStringList({"handed"}));
    EXPECT_EQ(second.process.exitCode(), 0);
    // The second launch may have ended before the signal is delivered here, so the request is
    // waited for on its own.
    ASSERT_TRUE(testing::waitQuietly([&] { return !requests.isEmpty(); }, "a request"));
    EXPECT_EQ(received(requests), QStringList({"setup"}));
  }
  // Once the first has ended, the next launch holds.
  Launch next(folder, "open");
  ASSERT_TRUE(next.settle());
  EXPECT_EQ(next.lines(), QStringList({"holding"}));
}

TEST(SingleInstanceTest, AKilledHolderLeavesNothingThatStopsTheNextLaunch) {
  TemporaryFolder folder;
  {
    Launch killed(folder, "open");
    ASSERT_TRUE(killed.settle());
    ASSERT_TRUE(killed.holds()) << killed.process.readAllStandardError().toStdString();
    // On Unix this sends SIGKILL, which gives the holder no chance to clean up. Waiting for its
    // end matters too, since the next claim must meet a dead holder and not a dying one.
    killed.process.kill();
    ASSERT_TRUE(killed.process.waitForFinished(static_cast<int>(patience().count())));
  }
  // Its socket and lock file are left behind.
  ASSERT_TRUE(QFile::exists(folder.path("orvane.socket")));
  ASSERT_TRUE(QFile::exists(folder.path("orvane.lock")));

  SingleInstance next(folder.path(), "orvane");
  QSignalSpy requests(&next, &SingleInstance::requestReceived);
  ASSERT_EQ(next.claim("open"), SingleInstance::Claim::Holding);
  // And it listens where the dead one did.
  Launch later(folder, "setup");
  ASSERT_TRUE(later.settle());
  EXPECT_EQ(later.lines(), QStringList({"handed"}));
  ASSERT_TRUE(testing::waitQuietly([&] { return !requests.isEmpty(); }, "a request"));
  EXPECT_EQ(received(requests), QStringList({"setup"}));
}

TEST(SingleInstanceTest, LaunchesAtTheSameInstantEndWithExactlyOneRunning) {
  TemporaryFolder folder;
  // A Launch contains a QProcess and can be neither copied nor moved, so the vector stores
  // pointers. This also keeps `holder` valid below.
  std::vector<std::unique_ptr<Launch>> launches;
  // All four are started before any is waited for, so that their claims can overlap.
  for (int i = 0; i < 4; ++i) {
    launches.push_back(std::make_unique<Launch>(folder, QString("request %1").arg(i)));
  }
  Launch* holder = nullptr;
  QStringList handed;
  for (int i = 0; i < 4; ++i) {
    Launch& launch = *launches[i];
    ASSERT_TRUE(launch.settle()) << "launch " << i << " neither held nor ended";
    if (launch.holds()) {
      EXPECT_EQ(holder, nullptr) << "two launches hold the instance";
      holder = &launch;
    } else {
      EXPECT_EQ(launch.lines(), QStringList({"handed"}))
          << launch.process.readAllStandardError().toStdString();
      // Notes the line the holder should print for this launch. The loop goes up through the
      // numbers, so the list is already sorted: if launch 2 holds, it contains requests 0, 1 and
      // 3.
      handed.append(QString("received request %1").arg(i));
    }
  }
  ASSERT_NE(holder, nullptr) << "no launch holds the instance";
  // Four lines are "holding" and one for each of the three other launches.
  ASSERT_TRUE(testing::waitQuietly([&] { return holder->lines().size() == 4; }, "the holder's four lines"))
      << holder->lines().join(", ").toStdString();
  // Drops "holding", which is printed before any request. The rest stand in order of arrival,
  // which may differ from run to run, so they are sorted before comparing.
  QStringList got = holder->lines().mid(1);
  got.sort();
  EXPECT_EQ(got, handed);
}

TEST(SingleInstanceTest, ALaunchWhileTheHolderQuitsWaitsForItToEndAndThenHolds) {
  TemporaryFolder folder;
  // Held by pointer so that the test can end this instance at a chosen moment while the later
  // launch is still waiting.
  auto quitting = std::make_unique<SingleInstance>(folder.path(), "orvane");
  QSignalSpy requests(quitting.get(), &SingleInstance::requestReceived);
  QSignalSpy turnedAway(quitting.get(), &SingleInstance::launchTurnedAway);
  ASSERT_EQ(quitting->claim("open"), SingleInstance::Claim::Holding);
  // The instance stays held, but launches are now turned away and their requests are not taken, as
  // the empty `requests` below confirms.
  quitting->stopTakingRequests();

  constexpr std::chrono::milliseconds kPatience(200);
  Launch later(folder, "setup", kPatience);
  // Turned away again and again, for longer than its patience: it still waits.
  ASSERT_TRUE(testing::waitQuietly([&] { return turnedAway.count() >= 12; }, "twelve launches turned away"))
      << later.process.readAllStandardError().toStdString();
  // Being turned away is an answer, so the 200 ms allowed for a silent holder must not end the
  // launch. It has printed nothing either: it has neither handed over nor begun to hold.
  EXPECT_FALSE(later.ended()) << later.process.readAllStandardError().toStdString();
  EXPECT_TRUE(later.lines().isEmpty());
  EXPECT_TRUE(requests.isEmpty());

  quitting.reset();  // the quit has ended
  ASSERT_TRUE(later.settle());
  EXPECT_EQ(later.lines(), QStringList({"holding"}));
}

TEST(SingleInstanceTest, TheRuntimeFilesAreMarkedSoTheDesktopsCleanerKeepsThem) {
  TemporaryFolder folder;
  SingleInstance holder(folder.path(), "orvane");
  ASSERT_EQ(holder.claim("open"), SingleInstance::Claim::Holding);
  for (const QString& path : {holder.lockPath(), holder.socketPath()}) {
    // The mode is read with stat because QFile's permission flags have none for the sticky bit.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    EXPECT_TRUE(info.st_mode & S_ISVTX) << path.toStdString() << " has no sticky bit";
  }
}

TEST(SingleInstanceTest, AHolderThatDoesNotAnswerFailsTheLaunchWithAMessage) {
  TemporaryFolder folder;
  Launch stuck(folder, "open");
  ASSERT_TRUE(stuck.settle());
  // The launch must hold before it is frozen; stopped any earlier, it might leave the instance
  // free and the claim below would succeed. A stopped process keeps its lock and its socket open
  // but replies to nothing.
  ASSERT_TRUE(stuck.holds());
  ::kill(static_cast<pid_t>(stuck.process.processId()), SIGSTOP);

  SingleInstance later(folder.path(), "orvane");
  try {
    // Has to throw once 300 ms pass without an answer. A normal return of either kind reaches the
    // next line and fails the test.
    later.claim("open", std::chrono::milliseconds(300));
    ADD_FAILURE() << "the launch went on beside a holder that does not answer";
  } catch (const SingleInstanceFailure& failure) {
    EXPECT_STREQ(failure.what(),
                 "orvane is already running but does not answer. Quit it and try again.");
  }
  ::kill(static_cast<pid_t>(stuck.process.processId()), SIGCONT);
}

}  // namespace
}  // namespace orvane
