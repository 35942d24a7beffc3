// config.json edited by hand while the model runs: the model follows the
// file, and no save writes over an edit it has not read.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <functional>

#include "app/core/configuration/configuration_store.h"
#include "app/ui/model/app_model.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane {
namespace {

using testing::ModelHarness;
using testing::scanEntry;
using testing::scanReport;
using testing::stampOf;
using testing::stored;
using testing::waitUntil;

// This path is the mark of the hand edit. No save in these tests adds it, so finding it in the
// file after a save shows that the save started from the edited file.
const QString kHandMade = "/w/hand";

/// Writes `content` over the file in place, as an editor does.
void writeInPlace(const QString& path, const QByteArray& content) {
  QFile file(path);
  // Truncate empties the existing file instead of renaming a new one over it, which is the other
  // way of writing that the tests exercise. The file closes when the function returns, so the
  // content is complete by then. A failed ASSERT leaves only this helper, not the calling test.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(content), content.size());
}

/// The user adds a production entry to the file by hand.
void addProductionByHand(const ModelHarness& harness) {
  // Starts from the stored configuration, not from the model's copy, so the edit differs from the
  // file by exactly one entry.
  Configuration edited = stored(harness);
  edited.productionRepos.append(kHandMade);
  writeInPlace(harness.configPath,
               QByteArray::fromStdString(edited.toJson().dump(2)) + "\n");
}

// Two lines: a found repository, then the line that ends the search. A raw string has no escapes,
// so the newline between them comes from the ordinary literal joined to it.
const QByteArray kFound =
    R"({"repository":{"path":"/w/new","repo_path":"/w/new","name":"n"}})" "\n{\"done\":true}\n";

// Each case edits the file and makes its save with no wait in between, so the model gets no turn
// of the event loop to notice the edit. A save built on the configuration in memory would drop the
// hand-made entry.
TEST(AppModelConfigurationFileTest, EverySettingsSaveKeepsAnEditMadeSinceTheFileWasRead) {
  SafetySettings tags;
  tags.pushTags = true;
  struct Case {
    // Names the case in the trace of a failure.
    const char* name;
    /// Brings the model to where the save can be made; the file is read by then.
    std::function<void(ModelHarness&)> prepare;
    // Makes the change. Changes that the engine checks first reach the file only later, so the
    // result is read after settling.
    std::function<void(ModelHarness&)> save;
    // Looks for the change in the configuration read back from the file, not in the model.
    std::function<bool(const Configuration&)> saved;
  };
  // Where prepare is {}, the std::function is empty and must be tested before it is called. The
  // lambdas hold tags by reference, so tags has to outlive the list.
  const QList<Case> cases{
      {"the interval", {}, [](ModelHarness& h) { h.model->setInterval(120); },
       [](const Configuration& c) { return c.intervalSeconds == 120; }},
      {"the defaults", {}, [&](ModelHarness& h) { h.model->setSafety(tags, std::nullopt); },
       [&](const Configuration& c) { return c.safetyDefaults == tags; }},
      {"an override, once the engine accepts it", {},
       [&](ModelHarness& h) { h.model->setSafety(tags, QString("/w/a")); },
       [&](const Configuration& c) { return c.repoSafety.value("/w/a") == tags; }},
      {"a production repository, once the engine accepts it", {},
       [](ModelHarness& h) {
         // addFolders leaves a callback with the presenter, and calling the last one plays the
         // user's choice of folder. The flag true makes it a production entry instead of a watched
         // folder.
         h.model->addFolders(true);
         h.presenter->folderChoices.last()(QStringList({"/w/q"}));
       },
       [](const Configuration& c) { return c.productionRepos.contains("/w/q"); }},
      {"a removed production repository", {},
       [](ModelHarness& h) { h.model->removeFolder("/w/p", true); },
       [](const Configuration& c) { return !c.productionRepos.contains("/w/p"); }},
      {"a removed watched folder", {}, [](ModelHarness& h) { h.model->removeFolder("/w"); },
       [](const Configuration& c) { return c.watchedFolders.isEmpty(); }},
      {"the order", {}, [](ModelHarness& h) { h.model->moveRepositories({1}, 0); },
       [](const Configuration& c) {
         // The scan lists /w/a and then /w/b. Moving row 1 to position 0 gives b, a.
         return c.repositoryOrder == QStringList({"/w/b", "/w/a"});
       }},
      {"repositories added from a search",
       [](ModelHarness& h) {
         // The search has to end before the hand edit. Otherwise the wait for it would run the
         // event loop after the edit, and the model could read the file before the save.
         h.model->addFolders();
         h.presenter->folderChoices.last()(QStringList({"/x"}));
         waitUntil([&] { return !h.model->repositorySelections().first().isSearching; },
                   "the search to end");
       },
       [](ModelHarness& h) {
         h.model->addSelectedRepositories(h.model->repositorySelections().first().id);
       },
       [](const Configuration& c) { return c.watchedFolders.contains("/x"); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ModelHarness harness;
    // The file holds what the cases change or take away: /w to stop watching, /w/p to remove from
    // production, and an interval of 60 that becomes 120.
    ConfigurationStore(harness.configPath).save(Configuration({"/w"}, {"/w/p"}, 60));
    harness.scanAnswers(
        scanReport({scanEntry("/w/a", "/w/a", "main"), scanEntry("/w/b", "/w/b", "main")}));
    // The answer to the folder search, which the last case needs. It is set for each case to keep
    // the setup the same.
    harness.engine.reply("discover", kFound);
    harness.engine.steps("discover", "out discover\n");
    harness.start();
    ASSERT_TRUE(harness.settle());
    if (test.prepare) test.prepare(harness);

    addProductionByHand(harness);
    test.save(harness);
    ASSERT_TRUE(harness.settle());
    const Configuration written = stored(harness);
    EXPECT_TRUE(test.saved(written));
    EXPECT_TRUE(written.productionRepos.contains(kHandMade));
    // Whole configurations are compared, so the model must have taken over the hand edit as well
    // as its own change.
    EXPECT_EQ(harness.model->configuration(), written);
    EXPECT_EQ(harness.model->errorMessage(), std::nullopt);
  }
}

// The engine is asked about an override before it is saved. What it is shown must be the edited
// file plus the override, not the model's older copy plus the override.
TEST(AppModelConfigurationFileTest, TheEngineChecksTheChangeMadeToTheFileAsItIs) {
  ModelHarness harness;
  harness.start();
  ASSERT_TRUE(harness.settle());
  SafetySettings tags;
  tags.pushTags = true;

  addProductionByHand(harness);
  harness.model->setSafety(tags, QString("/w/a"));
  ASSERT_TRUE(harness.settle());
  // The look is the scan of a file of its own.
  QList<Configuration> shown;
  // Runs are numbered from 1. A scan names the real configuration file as its argument at index 2,
  // so a run naming another path there is the check of the proposed settings.
  for (int run = 1; run <= harness.engine.runs(); ++run) {
    if (harness.engine.arguments(run).value(2) == harness.configPath) continue;
    const QString seen = "config-seen-" + QString::number(run);
    // The configuration a run was given is kept under the run's number, so the check can be told
    // apart from the scans around it.
    shown.append(ConfigurationStore(harness.engine.folder.filePath(seen)).load());
  }
  // One change asks for one check. This must stop the test on failure, since the next lines index
  // the list.
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].productionRepos, QStringList({kHandMade}));
  EXPECT_EQ(shown[0].repoSafety.value("/w/a"), tags);
}

TEST(AppModelConfigurationFileTest, RegisteringFoundRepositoriesKeepsAndRefreshesAnEdit) {
  ModelHarness harness;
  ConfigurationStore(harness.configPath).save(Configuration({"/w"}, {}, 60));
  const QByteArray a = scanEntry("/w/a", "/w/a", "main");
  harness.scanAnswers(scanReport({a}));
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  // The first scan has already registered /w/a, so a later write of the order can only come from
  // the newly found repository.
  ASSERT_EQ(model.configuration().repositoryOrder, QStringList({"/w/a"}));

  // A repository cloned into the folder, and an edit made while the scan
  // that finds it runs: the edit comes just before the order is registered.
  harness.scanAnswers(scanReport({a, scanEntry("/w/b", "/w/b", "main")}));
  // The lambda needs the handle of its own connection, which exists only once connect returns.
  // Both share the pointer, and it is filled before the signal can fire.
  auto edit = std::make_shared<QMetaObject::Connection>();
  *edit = QObject::connect(&model, &AppModel::repositoriesChanged, [&harness, edit] {
    // Disconnecting first limits the edit to one. A second signal would append the entry again,
    // and the production list would no longer hold exactly one path.
    QObject::disconnect(*edit);
    addProductionByHand(harness);
  });
  model.rescan();
  ASSERT_TRUE(harness.settle());
  // The order grew from a to a, b on top of the edited file: both the registration and the hand
  // edit are in it.
  const Configuration written = stored(harness);
  EXPECT_EQ(written.repositoryOrder, QStringList({"/w/a", "/w/b"}));
  EXPECT_EQ(written.productionRepos, QStringList({kHandMade}));
  EXPECT_EQ(model.configuration(), written);
  // A refresh followed that saw the edit.
  EXPECT_EQ(ConfigurationStore(harness.engine.folder.filePath("config-seen")).load(), written);
}

// The messages are read right after each call, before any wait, so the refusal must come from the
// save itself and not from a later notice that the file changed.
TEST(AppModelConfigurationFileTest, AFileThatCannotBeReadAnyMoreIsNotWrittenOver) {
  SafetySettings tags;
  tags.pushTags = true;
  // Each gives the message the user reads.
  const QList<std::pair<const char*, std::function<std::optional<QString>(AppModel&)>>> saves{
      {"the interval",
       [](AppModel& model) {
         model.setInterval(120);
         return model.errorMessage();
       }},
      {"an override",
       [&](AppModel& model) {
         model.setSafety(tags, QString("/w/a"));
         return model.errorMessage();
       }},
      {"a removed folder",
       [](AppModel& model) {
         model.removeFolder("/w");
         return model.errorMessage();
       }},
      {"a finished setup",
       [](AppModel& model) -> std::optional<QString> {
         // saveConfiguration reports by throwing, unlike the other calls, which set errorMessage.
         // Turning the exception into the same optional lets one expectation cover both. If
         // nothing is thrown, nullopt fails it.
         Configuration finished = model.configuration();
         finished.intervalSeconds = 300;
         try {
           model.saveConfiguration(finished);
         } catch (const std::exception& error) {
           return QString::fromUtf8(error.what());
         }
         return std::nullopt;
       }},
  };
  // Well-formed JSON with a value that is not allowed. The file parses, and the rule on the
  // interval is what makes it unreadable.
  const QByteArray broken = "{\"watched_folders\": [\"/w\"], \"interval_seconds\": -3}\n";
  for (const auto& [what, save] : saves) {
    SCOPED_TRACE(what);
    ModelHarness harness;
    ConfigurationStore(harness.configPath).save(Configuration({"/w"}, {}, 60));
    AppModel& model = harness.start();
    ASSERT_TRUE(harness.settle());
    const Configuration before = model.configuration();

    writeInPlace(harness.configPath, broken);
    EXPECT_EQ(save(model), "Nothing is saved while " + harness.configPath +
                                        " cannot be read: interval_seconds must be positive");
    ASSERT_TRUE(harness.settle());
    // Compared byte for byte, since a file rewritten with the same meaning would still be a write.
    EXPECT_EQ(stampOf(harness.configPath).content, broken);
    EXPECT_EQ(model.configuration(), before);
    EXPECT_EQ(harness.scans(), 1);  // neither looked at nor refreshed
  }
}

// The scan count runs through the whole test: 1 at the start, 2 after the rename, 3 after the edit
// in place, still 3 while the file is broken, and 4 once it is mended.
TEST(AppModelConfigurationFileTest, TheModelFollowsTheFileAsItIsEditedBesideIt) {
  ModelHarness harness;
  ConfigurationStore(harness.configPath).save(Configuration({"/w"}, {}, 60));
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());

  // Another writer renaming a new file into place, then an editor writing in place.
  Configuration edited({"/w"}, {kHandMade}, 60);
  ConfigurationStore(harness.configPath).save(edited);
  waitUntil([&] { return model.configuration() == edited; }, "the renamed file to be read");
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(harness.scans(), 2);
  EXPECT_EQ(ConfigurationStore(harness.engine.folder.filePath("config-seen")).load(), edited);

  edited.intervalSeconds = 120;
  writeInPlace(harness.configPath, QByteArray::fromStdString(edited.toJson().dump()));
  waitUntil([&] { return model.configuration() == edited; }, "the edited file to be read");
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(harness.scans(), 3);
  // A new interval must also reach the timer, which is started again with 120 seconds instead of
  // 60.
  EXPECT_EQ(harness.timer->starts.last(), 120);

  // A file that cannot be read stops editing and refreshing, as at start.
  writeInPlace(harness.configPath, "{\"watched_folders\": ");
  waitUntil([&] { return !model.configurationLoaded(); }, "the broken file to stop editing");
  EXPECT_EQ(model.configurationFault(), AppModel::ConfigurationFault::Unreadable);
  ASSERT_TRUE(model.errorMessage().has_value());
  EXPECT_TRUE(model.errorMessage()->startsWith("Nothing is saved while " + harness.configPath +
                                               " cannot be read: not valid JSON"))
      << model.errorMessage()->toStdString();
  // The last configuration that could be read stays in the model, with its interval of 120.
  EXPECT_EQ(model.configuration(), edited);
  // Neither call may do anything while the file is unreadable: the interval is not written over
  // the broken text, and no scan starts.
  model.setInterval(300);
  model.rescan();
  EXPECT_FALSE(model.isBusy());
  EXPECT_EQ(stampOf(harness.configPath).content, "{\"watched_folders\": ");

  // Mended, it is taken up again and refreshed.
  edited.intervalSeconds = 600;
  writeInPlace(harness.configPath, QByteArray::fromStdString(edited.toJson().dump()));
  waitUntil([&] { return model.configurationLoaded(); }, "the mended file to be read");
  EXPECT_EQ(model.configurationFault(), AppModel::ConfigurationFault::None);
  EXPECT_EQ(model.configuration(), edited);
  ASSERT_TRUE(harness.settle());
  // One more than before the break, which also shows that the rescan asked for in between was
  // dropped, not postponed.
  EXPECT_EQ(harness.scans(), 4);
  EXPECT_EQ(model.errorMessage(), std::nullopt);

  // Removed, it is written anew with the defaults, as at the first start.
  ASSERT_TRUE(QFile::remove(harness.configPath));
  waitUntil([&] { return model.configuration() == Configuration(); },
            "the removed file to be replaced");
  EXPECT_EQ(stored(harness), Configuration());
  ASSERT_TRUE(harness.settle());
}

// Removing the folder takes away the directory being followed along with the file. The second
// round shows that following resumes after a removal and also survives the next one.
TEST(AppModelConfigurationFileTest, AFolderRemovedAndMadeAgainIsStillFollowed) {
  ModelHarness harness;
  testing::TempFolder data;
  const QString folder = data.filePath("orvane");
  // The harness and its engine each keep the path, so both must change together, and before the
  // start.
  harness.configPath = harness.engine.configPath = folder + "/config.json";
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  for (int removal = 1; removal <= 2; ++removal) {
    SCOPED_TRACE(removal);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The model has to make the folder and the file again by itself; nothing in the test does.
    waitUntil([&] { return QFile::exists(harness.configPath); }, "the defaults to be written");
    ASSERT_TRUE(harness.settle());
    EXPECT_EQ(stored(harness), Configuration());

    // An editor writing in place, then one renaming a new file into place.
    const Configuration edited({"/w"}, {kHandMade}, 60 * removal);
    // Round 1 edits in place with an interval of 60, round 2 renames a file into place with 120,
    // so both ways of writing are tried on a folder made anew.
    if (removal == 1) {
      writeInPlace(harness.configPath, QByteArray::fromStdString(edited.toJson().dump()));
    } else {
      ConfigurationStore(harness.configPath).save(edited);
    }
    waitUntil([&] { return model.configuration() == edited; }, "the edit to be read");
    ASSERT_TRUE(harness.settle());
  }
}

TEST(AppModelConfigurationFileTest, AChangeThatChangesNothingWritesNothingAndDoesNotRefresh) {
  ModelHarness harness;
  Configuration initial({"/w"}, {"/w/p"}, 60);
  // The index operator creates the entry for /w/a, so the override set again below has something
  // to equal.
  initial.repoSafety["/w/a"].pushTags = true;
  ConfigurationStore(harness.configPath).save(initial);
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  const testing::FileStamp before = stampOf(harness.configPath);
  const QList<qint64> starts = harness.timer->starts;
  // The spy starts after the first scan has settled, so it counts only signals caused by the calls
  // below.
  QSignalSpy changed(&model, &AppModel::configurationChanged);

  // Each call asks for what is already so: 60 is the stored interval, /w/a gets the override it
  // has, /w/none has no override and is given plain defaults, and /w/absent is in neither list.
  model.setInterval(60);
  model.setSafety(SafetySettings(), std::nullopt);
  model.setSafety(initial.repoSafety.value("/w/a"), QString("/w/a"));
  model.setSafety(SafetySettings(), QString("/w/none"));
  model.removeFolder("/w/absent");
  model.removeFolder("/w/absent", true);
  model.saveConfiguration(model.configuration());
  // Checked before settling, so that a scan started and finished in between cannot go unseen.
  EXPECT_FALSE(model.isBusy());
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(stampOf(harness.configPath), before);
  EXPECT_EQ(harness.scans(), 1);
  EXPECT_EQ(harness.timer->starts, starts);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(model.errorMessage(), std::nullopt);
}

}  // namespace
}  // namespace orvane
