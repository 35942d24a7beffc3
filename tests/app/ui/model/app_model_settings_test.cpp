/*
 * Makes settings changes on an AppModel and compares the model's configuration, the stored file
 * and the configurations the scripted engine was given. Setting a repository's override or adding
 * a production repository is first shown to the engine as a scan of another file, and is stored
 * only if that scan succeeds. Removals, defaults, intervals and orders are written at once. Tests
 * usually settle the start's scan before making a change, so run 1 is that scan and the scripted
 * run 2 is the look or refresh under test.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <csignal>
#include <functional>

#include <sys/resource.h>

#include "app/core/configuration/configuration_store.h"
#include "app/ui/model/app_model.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane {
namespace {

using testing::ModelHarness;
using testing::scanEntry;
using testing::scanReport;
using testing::stored;

TEST(AppModelSettingsTest, SafetyOfOneRepositoryIsStoredAndRemovedWhenAllUnset) {
  ModelHarness harness;
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());

  SafetySettings tags;
  tags.pushTags = true;
  model.setSafety(tags, QString("/w/a"));
  ASSERT_TRUE(harness.settle());  // written once the engine has looked at it
  EXPECT_EQ(model.configuration().repoSafety.value("/w/a"), tags);
  EXPECT_EQ(stored(harness).repoSafety.value("/w/a"), tags);

  // Settings with no switch set remove the key rather than store an empty record. There is no
  // settle() before the checks, because the file is already written when setSafety() returns.
  model.setSafety(SafetySettings(), QString("/w/a"));
  EXPECT_FALSE(model.configuration().repoSafety.contains("/w/a"));
  EXPECT_FALSE(stored(harness).repoSafety.contains("/w/a"));
  // A fresh load must give the whole configuration held in memory, not just the map looked at
  // above.
  EXPECT_EQ(ConfigurationStore(harness.configPath).load(), model.configuration());
}

SafetySettings withTags(SafetySettings settings = {}) {
  settings.pushTags = true;
  return settings;
}
const SafetySettings kTags = withTags();

/// The configurations the engine was shown to check, in order: the scans
/// of another file than the model's.
QList<Configuration> checked(const ModelHarness& harness) {
  QList<Configuration> shown;
  // Runs are numbered from 1, so the bound is inclusive.
  for (int run = 1; run <= harness.engine.runs(); ++run) {
    const QStringList arguments = harness.engine.arguments(run);
    // A scan of the model's own file is the start's or a refresh, not a look. value() gives an
    // empty string when a run had fewer arguments, so such a run is skipped instead of reading out
    // of range.
    if (arguments.value(0) != "scan" || arguments.value(2) == harness.configPath) continue;
    const QString seen = "config-seen-" + QString::number(run);
    // Each run has its own numbered file, so a later run does not hide what an earlier one was
    // given.
    shown.append(ConfigurationStore(harness.engine.folder.filePath(seen)).load());
  }
  return shown;
}

TEST(AppModelSettingsTest, AnOverrideIsReplacedByRepositoryOnceTheEngineAcceptsTheFile) {
  ModelHarness harness;
  harness.engine.folder.write(
      "config.json",
      R"({"watched_folders": ["/w"], "repo_safety": {"/w/a/": {"pull_rebase": true},)"
      R"( "/w/b": {"push_tags": true}}})");
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  const Configuration before = stored(harness);

  SafetySettings both = kTags;
  both.pullRebase = true;
  model.setSafety(both, QString("/w/a"));
  EXPECT_TRUE(model.isCheckingSettings());
  EXPECT_EQ(stored(harness), before);  // nothing is written while the engine looks
  ASSERT_TRUE(harness.settle());
  // The file's "/w/a/" and the "/w/a" passed in are the same repository. The new record takes the
  // place of the old one, leaving two keys and not three, and the entry of "/w/b" is carried over.
  const QMap<QString, SafetySettings> edited{{"/w/a", both}, {"/w/b", kTags}};
  EXPECT_EQ(stored(harness).repoSafety, edited);
  EXPECT_EQ(model.configuration().repoSafety, edited);
  ASSERT_EQ(checked(harness).size(), 1);
  // The engine is shown the whole configuration about to be stored, including the untouched
  // "/w/b", since a clash between entries would not show in the change alone.
  EXPECT_EQ(checked(harness)[0].repoSafety, edited);

  // Removing needs no look: it is written at once, whatever the spelling.
  model.setSafety(SafetySettings(), QString("/w/a/"));
  EXPECT_FALSE(model.isCheckingSettings());
  EXPECT_EQ(stored(harness).repoSafety, (QMap<QString, SafetySettings>{{"/w/b", kTags}}));
  ASSERT_TRUE(harness.settle());
  // Still the one look from before: the removal caused no scan of another file.
  EXPECT_EQ(checked(harness).size(), 1);
}

TEST(AppModelSettingsTest, AChangeIsMadeToTheSwitchItChangesInTheFileAsItIsThen) {
  ModelHarness harness;
  harness.engine.folder.write(
      "config.json",
      R"({"watched_folders": ["/w"], "repo_safety": {"/w/a": {"pull_rebase": true}},)"
      R"( "safety_defaults": {"publish": "off"}})");
  // The order of the steps matters. Run 2 keeps the configuration it was given, then waits for a
  // file named answer, and only then prints its scan. That leaves the test time to edit the
  // configuration by hand under the look.
  harness.engine.steps("scan", 2, "keep-config\nawait answer\nout scan\n");
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());

  // The record on show with one switch changed, as the safety editor writes it.
  SafetySettings shown = model.configuration().repoSafety.value("/w/a");
  shown.pushTags = true;
  model.setSafety(shown, QString("/w/a"));
  // Run 2 must have begun before the edit below; otherwise the edit could land before the look and
  // the case would not arise.
  ASSERT_TRUE(testing::waitUntil([&] { return harness.engine.runs() == 2; }, "the look"));
  // By hand, while the engine looks: another switch of that override, and the defaults.
  harness.engine.folder.write(
      "config.json",
      R"({"watched_folders": ["/w"], "repo_safety": {"/w/a": {"pull_rebase": true,)"
      R"( "pull_ff": false}}, "safety_defaults": {"publish": "off", "delete_remote": true}})");
  harness.engine.folder.write("answer", "");
  ASSERT_TRUE(harness.settle());

  // pushTags comes from the request, pullFF from the edit by hand, and pullRebase was in both.
  // Only the switch that differs from the record on show is laid over the file's record; storing
  // the requested record whole would lose pullFF.
  SafetySettings written;
  written.pullRebase = true;
  written.pullFF = false;
  written.pushTags = true;
  EXPECT_EQ(stored(harness).repoSafety, (QMap<QString, SafetySettings>{{"/w/a", written}}));

  // The defaults alike: one switch, on the defaults the file holds.
  SafetySettings defaults = model.configuration().safetyDefaults;
  ASSERT_EQ(defaults.deleteRemote, true);  // the model followed the file
  // Nothing settles after this edit, so the request below is built from defaults that lack
  // rewrite_history.
  harness.engine.folder.write(
      "config.json",
      R"({"watched_folders": ["/w"], "repo_safety": {"/w/a": {"pull_rebase": true,)"
      R"( "pull_ff": false, "push_tags": true}}, "safety_defaults": {"publish": "off",)"
      R"( "delete_remote": true, "rewrite_history": true}})");
  defaults.publish = PublishPolicy::Ask;  // shown before the model read the last edit
  model.setSafety(defaults, std::nullopt);
  // The request changes publish from off to Ask. deleteRemote is the same on both sides, and
  // rewriteHistory, which only the file has, survives because the request did not touch it.
  SafetySettings expected;
  expected.publish = PublishPolicy::Ask;
  expected.deleteRemote = true;
  expected.rewriteHistory = true;
  EXPECT_EQ(stored(harness).safetyDefaults, expected);
}

TEST(AppModelSettingsTest, ARefusedChangeIsShownAndNothingIsWritten) {
  // Each change is a function because every round builds its own harness, and the change can only
  // be made after that model has started.
  const QList<std::pair<const char*, std::function<void(ModelHarness&)>>> changes{
      {"an override",
       [](ModelHarness& harness) { harness.model->setSafety(kTags, QString("/w/a")); }},
      {"a production repository",
       [](ModelHarness& harness) {
         // addFolders() only asks the presenter for folders. The change begins when the callback
         // the presenter kept is called with the choice.
         harness.model->addFolders(true);
         harness.presenter->folderChoices.last()(QStringList({"/w/a"}));
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    ModelHarness harness;
    // The start's scan is the first, so this answer meets the look. An error object together with
    // exit status 1 is reported as a refusal.
    harness.answer("scan", 2, R"({"error":"duplicate overrides for the same repository"})", 1);
    AppModel& model = harness.start();
    ASSERT_TRUE(harness.settle());
    const Configuration before = stored(harness);

    change(harness);
    ASSERT_TRUE(harness.settle());
    EXPECT_EQ(model.errorMessage(),
              "The change was not saved: orvane-engine would refuse these settings: "
              "duplicate overrides for the same repository");
    EXPECT_EQ(stored(harness), before);
    EXPECT_EQ(model.configuration(), before);
    EXPECT_EQ(harness.scans(), 2);  // the start's and the look, no refresh
  }
}

TEST(AppModelSettingsTest, ACheckThatFailsWithoutARefusalSaysWhatFailed) {
  ModelHarness harness;
  // Output that is no error object, and a status that is not the engine's.
  harness.answer("scan", 2, "Segmentation fault", 139);
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  const Configuration before = stored(harness);

  model.setSafety(kTags, QString("/w/a"));
  ASSERT_TRUE(harness.settle());
  // The wording differs from a refusal's: the message says that the check failed and quotes the
  // output as the reason. The change is dropped all the same.
  EXPECT_EQ(model.errorMessage(),
            "The change was not saved: These settings could not be checked with orvane-engine: "
            "Segmentation fault");
  EXPECT_EQ(stored(harness), before);
}

TEST(AppModelSettingsTest, ChangesMadeWhileTheEngineLooksAreAllWrittenAndCheckedAsWritten) {
  SafetySettings rebase;
  rebase.pullRebase = true;
  ModelHarness harness;
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());

  // The order of these calls makes the case. Writing the interval puts the first look out of date,
  // and the second override has to queue behind the first so that neither is lost.
  model.setSafety(kTags, QString("/w/a"));
  model.setInterval(120);  // written at once, under the look
  model.setSafety(rebase, QString("/w/b"));  // waits for the first
  ASSERT_TRUE(harness.settle());

  const Configuration written = stored(harness);
  EXPECT_EQ(written.intervalSeconds, 120);
  EXPECT_EQ(written.repoSafety,
            (QMap<QString, SafetySettings>{{"/w/a", kTags}, {"/w/b", rebase}}));
  // The first change was shown again with the new interval, the second with both.
  const QList<Configuration> shown = checked(harness);
  ASSERT_EQ(shown.size(), 3);
  EXPECT_EQ(shown[0].intervalSeconds, 60);
  EXPECT_EQ(shown[1].intervalSeconds, 120);
  EXPECT_EQ(shown[1].repoSafety.keys(), QStringList({"/w/a"}));
  EXPECT_EQ(shown[2].repoSafety, written.repoSafety);
}

TEST(AppModelSettingsTest, ARefusalOfAnOlderConfigurationIsCheckedAgainOverTheNewOne) {
  ModelHarness harness;
  harness.engine.folder.write(
      "config.json",
      R"({"watched_folders": ["/w"], "repo_safety": {"/w/unreadable": {"pull_rebase": true}}})");
  // The look refuses the entry of the file, once the test lets it answer.
  harness.engine.reply("refusal", R"({"error":"git: chdir /w/unreadable: permission denied"})");
  // Run 2 keeps what it was shown, waits for the test, and then refuses it with status 1.
  harness.engine.steps("scan", 2, "keep-config\nawait answer\nout refusal\nexit 1\n");
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());

  model.setSafety(kTags, QString("/w/a"));
  // The entry must be removed while run 2 is waiting. Its refusal then speaks of a configuration
  // that is no longer stored, so it is not reported and the change is looked at again.
  ASSERT_TRUE(testing::waitUntil([&] { return harness.engine.runs() == 2; }, "the look"));
  model.removeStrayEntry({StrayEntry::Kind::Override, "/w/unreadable"});  // written at once
  harness.engine.folder.write("answer", "");
  ASSERT_TRUE(harness.settle());

  const QMap<QString, SafetySettings> written{{"/w/a", kTags}};
  EXPECT_EQ(stored(harness).repoSafety, written);
  EXPECT_EQ(model.errorMessage(), std::nullopt);
  // Shown again without the entry the engine refused.
  const QList<Configuration> shown = checked(harness);
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[1].repoSafety, written);
}

TEST(AppModelSettingsTest, ARefusalStaysOnShowUntilARefreshThatStartedAfterIt) {
  ModelHarness harness;
  // Run 2 is the timer's refresh, held until the test writes answer. The look becomes run 3 and is
  // refused while that refresh is still out.
  harness.engine.steps("scan", 2, "await answer\nkeep-config\nout scan\n");
  harness.answer("scan", 3, R"({"error":"duplicate overrides for the same repository"})", 1);
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());

  harness.timer->fire();  // a refresh that waits
  ASSERT_TRUE(testing::waitUntil([&] { return harness.engine.runs() == 2; }, "the refresh"));
  model.setSafety(kTags, QString("/w/a"));
  // Waits for the check alone, because the held refresh keeps the model busy until it gets its
  // answer.
  ASSERT_TRUE(testing::waitUntil([&] { return !model.isCheckingSettings(); }, "the look"));
  const QString refusal =
      "The change was not saved: orvane-engine would refuse these settings: "
      "duplicate overrides for the same repository";
  EXPECT_EQ(model.errorMessage(), refusal);
  harness.engine.folder.write("answer", "");
  ASSERT_TRUE(harness.settle());
  EXPECT_FALSE(model.isBusy());
  EXPECT_EQ(model.errorMessage(), refusal);  // that refresh knew nothing of it

  // This scan starts after the refusal and reads a file that never received the refused change, so
  // its success may clear the message.
  model.rescan();
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(model.errorMessage(), std::nullopt);
}

TEST(AppModelSettingsTest, DefaultsAreReplacedWholeEvenByAllUnset) {
  ModelHarness harness;
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());

  SafetySettings defaults;
  defaults.publish = PublishPolicy::Always;
  defaults.deleteRemote = true;
  model.setSafety(defaults, std::nullopt);
  EXPECT_EQ(stored(harness).safetyDefaults, defaults);

  SafetySettings rebase;
  rebase.pullRebase = true;
  // Switches left unset count as changes too: publish and deleteRemote go when pullRebase comes,
  // instead of being merged with it.
  model.setSafety(rebase, std::nullopt);
  EXPECT_EQ(stored(harness).safetyDefaults, rebase);

  model.setSafety(SafetySettings(), std::nullopt);
  EXPECT_EQ(stored(harness).safetyDefaults, SafetySettings());
  EXPECT_EQ(model.configuration().safetyDefaults, SafetySettings());
}

TEST(AppModelSettingsTest, MovingRepositoriesStoresTheWholeOrderOfWhatWasFound) {
  struct Case {
    QSet<int> source;
    // Counted in the list before anything is taken out, so 3 is the end of three rows. Moving {0,
    // 2} to 2 keeps b, the one unmoved row before that position, and puts a and c after it: b, a,
    // c.
    int destination;
    QStringList order;
  };
  const QList<Case> cases{
      {{2}, 0, {"/w/c", "/w/a", "/w/b"}},
      {{0}, 3, {"/w/b", "/w/c", "/w/a"}},
      {{0, 2}, 2, {"/w/b", "/w/a", "/w/c"}},
      {{1}, 1, {"/w/a", "/w/b", "/w/c"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.order.join(' ').toStdString());
    ModelHarness harness;
    // An order entry of a repository the scans no longer find.
    harness.engine.folder.write("config.json", R"({"repository_order": ["/w/gone"]})");
    // Two worktrees of b: the representatives are a, b and c.
    harness.scanAnswers(scanReport({scanEntry("/w/a", "/w/a", "main"),
                                    scanEntry("/w/b", "/w/b", "main"),
                                    scanEntry("/w/b-feature", "/w/b", "feature"),
                                    scanEntry("/w/c", "/w/c", "main")},
                                   R"([{"path":"/w/x","error":"unreadable"}])"));
    AppModel& model = harness.start();
    ASSERT_TRUE(harness.settle());
    // The scan had errors, so reconciling kept the entry it did not find.
    ASSERT_EQ(model.configuration().repositoryOrder,
              QStringList({"/w/gone", "/w/a", "/w/b", "/w/c"}));

    model.moveRepositories(test.source, test.destination);
    // The stored order is rebuilt from the repositories on show, so "/w/gone" drops out. That
    // holds even for the case that moves b onto its own place.
    EXPECT_EQ(model.configuration().repositoryOrder, test.order);
    EXPECT_EQ(stored(harness).repositoryOrder, test.order);
  }
}

TEST(AppModelSettingsTest, IntervalIsClampedStoredAndRestartsTheTimer) {
  // The kept range is 5 to 3600 seconds: 1, -10 and 0 are raised to 5, 4000 is lowered to 3600,
  // and both bounds pass unchanged.
  const QList<std::pair<qint64, qint64>> cases{
      {1, 5}, {-10, 5}, {0, 5}, {4000, 3600}, {120, 120}, {5, 5}, {3600, 3600}};
  for (const auto& [given, kept] : cases) {
    SCOPED_TRACE(given);
    ModelHarness harness;
    AppModel& model = harness.start();
    ASSERT_TRUE(harness.settle());
    model.setInterval(given);
    EXPECT_EQ(model.configuration().intervalSeconds, kept);
    EXPECT_EQ(stored(harness).intervalSeconds, kept);
    // 60 is the default the model started with. The second start must carry the clamped value, not
    // the given one.
    EXPECT_EQ(harness.timer->starts, QList<qint64>({60, kept}));
  }
}

TEST(AppModelSettingsTest, SavingDuringARefreshSavesAtOnceAndRefreshesAgain) {
  ModelHarness harness;
  AppModel& model = harness.start();
  // There is no settle() before this, because the change has to arrive while the start's scan is
  // still running.
  ASSERT_TRUE(model.isRefreshing());
  model.setInterval(300);
  EXPECT_EQ(stored(harness).intervalSeconds, 300);
  ASSERT_TRUE(harness.settle());
  // The first result was dropped for the changed configuration.
  EXPECT_EQ(harness.scans(), 2);
  EXPECT_EQ(ConfigurationStore(harness.engine.folder.filePath("config-seen")).load().intervalSeconds,
            300);
}

/// While it lives, no file this process writes can grow, also for root: a
/// write fails with "File too large".
class NoFileGrowth {
 public:
  // Only the soft limit drops to 0. The hard limit stays as it was, so a process without
  // privileges can raise the soft one again afterwards.
  NoFileGrowth() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    const rlimit none{0, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &none);
    // By default SIGXFSZ ends the process. With the signal ignored, the write returns an error
    // that the model can report.
    signalled_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  // The limit is put back before the signal's handler, so no write can meet the zero limit with
  // the default action in force.
  ~NoFileGrowth() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, signalled_);
  }
  // A copy would restore the saved limit and handler a second time, possibly while another guard
  // still needs them changed.
  NoFileGrowth(const NoFileGrowth&) = delete;
  NoFileGrowth& operator=(const NoFileGrowth&) = delete;

 private:
  rlimit saved_{};
  void (*signalled_)(int) = nullptr;
};

TEST(AppModelSettingsTest, AFailedWriteChangesNothingButTheMessage) {
  ModelHarness harness;
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  const QByteArray previous = harness.engine.folder.read("config.json");

  const Configuration before = model.configuration();
  {
    // The limit applies to every file of the process, so the block ends the guard as soon as the
    // save has been tried.
    const NoFileGrowth full;
    model.setInterval(120);
  }
  ASSERT_TRUE(model.errorMessage().has_value());
  // The temporary file beside the configuration could not be written.
  EXPECT_TRUE(model.errorMessage()->startsWith("Could not write " + harness.configPath + "."));
  EXPECT_TRUE(model.errorMessage()->endsWith(": File too large"));
  // The write fails on the temporary file, before the configuration is replaced, so its old bytes
  // remain.
  EXPECT_EQ(harness.engine.folder.read("config.json"), previous);
  EXPECT_EQ(model.configuration(), before);
  // The timer was not started with 120, and the single scan below shows that no refresh followed
  // the failed save.
  EXPECT_EQ(harness.timer->starts, QList<qint64>({60}));
  EXPECT_FALSE(model.isBusy());
  EXPECT_EQ(harness.scans(), 1);
}

TEST(AppModelSettingsTest, NothingIsSavedBeforeTheAgreementIsAccepted) {
  ModelHarness harness;
  harness.agreement->accepted.reset();
  AppModel& model = harness.start();
  // These calls are dropped without a message. Even the default configuration is not written,
  // since start-up goes no further than the agreement.
  model.setInterval(120);
  model.setSafety(SafetySettings(), std::nullopt);
  model.moveRepositories({0}, 1);
  EXPECT_FALSE(QFile::exists(harness.configPath));
  EXPECT_EQ(model.errorMessage(), std::nullopt);
  EXPECT_EQ(model.configuration(), Configuration({}, {}, 60));
}

}  // namespace
}  // namespace orvane
