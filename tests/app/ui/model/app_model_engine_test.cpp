// The model over the built engine and real repositories.

#include "app/ui/model/app_model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane {
namespace {

using testing::GitWorld;
using testing::ModelHarness;

// Builds a model on the world's real engine client and configuration file. The harness lends only
// its agreement, resources folder and presenter; its scripted engine, timer and configuration path
// are not used. Calling this again with the same world acts as a restart of the application.
std::unique_ptr<AppModel> startOver(const GitWorld& world, const ModelHarness& harness) {
  return std::make_unique<AppModel>(AppModelServices{
      world.client(), ConfigurationStore(world.configPath), harness.agreement,
      harness.resourcesFolder, nullptr, harness.presenter,
      std::make_unique<testing::ManualTimer>()});
}

// The first model starts with no configuration saved by the test, so the engine has to accept the
// defaults the model writes. The second start shows a real clone.
TEST(AppModelEngineTest, TheEngineReadsTheFirstStartsDefaultsAndTheModelShowsItsScan) {
  GitWorld world;
  ModelHarness harness;  // the agreement and its store only
  {
    // The block destroys the first model before the file is changed, so the second start alone
    // accounts for what is shown later.
    std::unique_ptr<AppModel> model = startOver(world, harness);
    ASSERT_TRUE(testing::waitUntil([&] { return !model->isBusy(); }));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_FALSE(model->isStale());
    EXPECT_TRUE(model->repositories().isEmpty());
  }

  const QString remote = world.makeBare("remote.git");
  const QString clone = world.makeClone(remote, "work/project");
  world.commitFile(clone, "notes.txt", "Add notes");
  // Takes the file the first start left and changes only the watched folders, so the rest of the
  // defaults go through the engine again.
  Configuration configuration = ConfigurationStore(world.configPath).load();
  configuration.watchedFolders = {world.path("work")};
  world.save(configuration);

  std::unique_ptr<AppModel> model = startOver(world, harness);
  ASSERT_TRUE(testing::waitUntil([&] { return !model->isBusy(); }));
  EXPECT_EQ(model->errorMessage(), std::nullopt);
  EXPECT_FALSE(model->isStale());
  ASSERT_EQ(model->repositories().size(), 1);
  EXPECT_EQ(model->repositories()[0].branch, "main");
  // The commit made in the clone after cloning is the one counted.
  EXPECT_EQ(model->totalCommits(), 1);
  // The order now names the repository, and the file says so too.
  EXPECT_EQ(model->configuration().repositoryOrder, QStringList({clone}));
  EXPECT_EQ(ConfigurationStore(world.configPath).load(), model->configuration());
}

// An override typed by hand with a trailing slash names the same repository as the path the scan
// reports. Setting it in the model must replace that entry, since the engine refuses two overrides
// of one repository.
TEST(AppModelEngineTest, AnOverrideSpelledByHandIsReplacedAndTheEngineRefusesNoRun) {
  GitWorld world;
  ModelHarness harness;
  const QString a = world.makeRepo("ws/a");
  SafetySettings rebase;
  rebase.pullRebase = true;
  Configuration configuration({world.path("ws")}, {}, 60);
  // The key is the repository's path plus a slash, while the scan gives the path without it, as
  // the check of repoPath below makes sure.
  configuration.repoSafety = {{a + "/", rebase}};
  world.save(configuration);
  std::unique_ptr<AppModel> model = startOver(world, harness);
  ASSERT_TRUE(testing::waitUntil([&] { return !model->isBusy(); }));
  ASSERT_EQ(model->repositories().size(), 1);
  ASSERT_EQ(model->repositories()[0].repoPath, a);

  SafetySettings both = rebase;
  both.pushTags = true;
  model->setSafety(both, a);
  // Two flags cover the two stages: the engine checks the settings first, and a scan may follow
  // the save. Waiting for isBusy alone could end between them.
  ASSERT_TRUE(testing::waitUntil([&] { return !model->isBusy() && !model->isCheckingSettings(); }));
  // The whole map is compared: one entry under the plain path, with nothing left under the
  // spelling with the slash.
  EXPECT_EQ(ConfigurationStore(world.configPath).load().repoSafety,
            (QMap<QString, SafetySettings>{{a, both}}));
  EXPECT_EQ(model->errorMessage(), std::nullopt);
  EXPECT_FALSE(model->isStale());
  // value(0) and value_or fall back to defaults, so a missing row or missing settings fails the
  // expectations below instead of crashing the test.
  const SafetySettings scanned = model->repositories().value(0).safety.value_or(SafetySettings());
  EXPECT_EQ(scanned.pushTags, true);
  EXPECT_EQ(scanned.pullRebase, true);
}

// The engine's refusal has to stop the change before it reaches either the file or the model.
TEST(AppModelEngineTest, AProductionFolderTheEngineRefusesIsNotAdded) {
  GitWorld world;
  ModelHarness harness;
  world.makeRepo("ws/a");
  // An ordinary folder in which no repository was made, so it cannot serve as a production
  // repository.
  const QString plain = world.path("plain");
  QDir().mkpath(plain);
  world.save(Configuration({world.path("ws")}, {}, 60));
  std::unique_ptr<AppModel> model = startOver(world, harness);
  ASSERT_TRUE(testing::waitUntil([&] { return !model->isBusy(); }));
  // Read after the first scan, because that scan registers the repository order in the file. An
  // earlier copy would differ for that reason alone.
  const Configuration before = ConfigurationStore(world.configPath).load();

  model->addFolders(true);
  harness.presenter->folderChoices.last()(QStringList({plain}));
  ASSERT_TRUE(testing::waitUntil([&] { return !model->isBusy() && !model->isCheckingSettings(); }));
  // Only the start is compared: the model's introduction and the entry at fault. The reason after
  // the colon is the engine's own wording.
  EXPECT_TRUE(model->errorMessage().value_or("").startsWith(
      "The change was not saved: orvane-engine would refuse these settings: production repo " +
      plain + ": "))
      << model->errorMessage().value_or("").toStdString();
  EXPECT_EQ(ConfigurationStore(world.configPath).load(), before);
  EXPECT_EQ(model->configuration(), before);
}

// Two watched repositories, `ws/a` and `ws/b`, and a model over what the
// file beside them holds.
struct RefusedWorld {
  // Members are initialised in the order they are declared, so world must stay declared above a
  // and b, whose values come from repositories made in it.
  RefusedWorld() : a(world.makeRepo("ws/a")), b(world.makeRepo("ws/b")) {}
  Configuration watching() const { return Configuration({world.path("ws")}, {}, 60); }
  // Saves the configuration before building the model, so the first scan already runs on it, and
  // returns once that scan is over. Declare the RefusedWorld before the returned pointer, so that
  // the model is destroyed first.
  std::unique_ptr<AppModel> start(const Configuration& configuration) {
    world.save(configuration);
    auto model = startOver(world, harness);
    settle(*model);
    return model;
  }
  // Static because it depends on the model alone. It waits for the settings check as well as the
  // scan, since a change passes through both.
  static void settle(const AppModel& model) {
    testing::waitUntil([&] { return !model.isBusy() && !model.isCheckingSettings(); },
                       "the model to settle");
  }
  Configuration stored() const { return ConfigurationStore(world.configPath).load(); }

  GitWorld world;
  ModelHarness harness;
  QString a, b;
};

SafetySettings pushingTags() {
  SafetySettings tags;
  tags.pushTags = true;
  return tags;
}

// A production repository deleted between two scans: the refusal leaves the old rows in place, so
// the entry must be offered on the engine's word although a row for it is still on show.
TEST(AppModelEngineTest, AnEntryTheEngineRefusesOnceItsRepositoryWentIsOfferedForRemoval) {
  RefusedWorld refused;
  const QString gone = refused.world.makeRepo("ws/gone");
  Configuration configuration = refused.watching();
  configuration.productionRepos = {gone};
  std::unique_ptr<AppModel> model = refused.start(configuration);
  ASSERT_EQ(model->errorMessage(), std::nullopt);
  // The two repositories of the world plus gone, which was made in the same watched folder.
  ASSERT_EQ(model->repositories().size(), 3);
  EXPECT_TRUE(model->strayEntries().isEmpty());

  // Gone after a scan that had it: the rows on show still do, the engine refuses.
  ASSERT_TRUE(QDir(gone).removeRecursively());
  model->rescan();
  RefusedWorld::settle(*model);
  EXPECT_TRUE(model->errorMessage().value_or("").startsWith("production repo " + gone + ": "));
  // Still three: a refused run brings no new result, so the rows of the last good scan remain.
  EXPECT_EQ(model->repositories().size(), 3);
  const QList<StrayEntry> offered{{StrayEntry::Kind::Production, gone}};
  EXPECT_EQ(model->strayEntries(), offered);
  // Removing the entry saves the file and leads to a new scan, which the engine now accepts, so
  // the message goes too.
  model->removeStrayEntry(offered[0]);
  RefusedWorld::settle(*model);
  EXPECT_EQ(model->errorMessage(), std::nullopt);
  EXPECT_TRUE(refused.stored().productionRepos.isEmpty());
  EXPECT_TRUE(model->strayEntries().isEmpty());
}

// With no scan yet there are no rows to compare the entries with. Judged by rows alone, the
// healthy entries for a and b would look stray as well, so only the one named in the refusal may
// be offered.
TEST(AppModelEngineTest, AStartTheEngineRefusesOffersOnlyTheEntryItNames) {
  RefusedWorld refused;
  // Only a path; no folder is made there, so the engine refuses it from the first run.
  const QString deleted = refused.world.path("deleted");
  // Healthy entries beside the one refused: a production repository and an override.
  Configuration configuration = refused.watching();
  configuration.productionRepos = {deleted, refused.b};
  configuration.repoSafety = {{refused.a, pushingTags()}};
  std::unique_ptr<AppModel> model = refused.start(configuration);
  EXPECT_TRUE(model->repositories().isEmpty());
  EXPECT_EQ(model->strayEntries(), QList<StrayEntry>({{StrayEntry::Kind::Production, deleted}}));
}

TEST(AppModelEngineTest, TwoOverridesOfOneRepositoryAreBothNamedAndEitherCanBeKept) {
  RefusedWorld refused;
  SafetySettings rebase;
  rebase.pullRebase = true;
  Configuration configuration = refused.watching();
  // Two keys to the map but one repository to the engine, as they differ only in the trailing
  // slash.
  configuration.repoSafety = {{refused.a, pushingTags()}, {refused.a + "/", rebase}};
  std::unique_ptr<AppModel> model = refused.start(configuration);

  // The first line is the engine's refusal. The second is added by the model, which finds the
  // entries behind it and quotes them as they are spelled in the file.
  EXPECT_EQ(model->errorMessage(),
            "duplicate overrides for the same repository\nThis comes from the safety overrides \"" +
                refused.a + "\" and \"" + refused.a +
                "/\" in config.json, which name the same repository. You can remove all but one "
                "in Settings.");
  const QList<StrayEntry> both{{StrayEntry::Kind::Override, refused.a},
                               {StrayEntry::Kind::Override, refused.a + "/"}};
  EXPECT_EQ(model->strayEntries(), both);

  // The plain spelling is removed here, so what stays is the one with the slash, with its own
  // settings untouched. The engine accepts it once it stands alone.
  model->removeStrayEntry(both[0]);  // keeps the other
  RefusedWorld::settle(*model);
  EXPECT_EQ(refused.stored().repoSafety,
            (QMap<QString, SafetySettings>{{refused.a + "/", rebase}}));
  EXPECT_EQ(model->errorMessage(), std::nullopt);
  EXPECT_EQ(model->repositories().size(), 2);
  EXPECT_TRUE(model->strayEntries().isEmpty());
}

// Here the two overrides have truly different paths, and neither may be dropped or merged unasked,
// because each holds a switch the other lacks.
TEST(AppModelEngineTest, AChangeToOneOfTwoOverridesOfARepositoryLosesNoSwitchOfTheOther) {
  RefusedWorld refused;
  const QString worktree = refused.world.path("ws/a-wt");
  // A linked worktree has its own folder but belongs to the repository it was added from, so the
  // engine counts overrides for both paths as one repository's.
  refused.world.git(refused.a, {"worktree", "add", "-q", worktree, "-b", "side"});
  SafetySettings rebase;
  rebase.pullRebase = true;
  Configuration configuration = refused.watching();
  configuration.repoSafety = {{refused.a, rebase}, {worktree, pushingTags()}};
  std::unique_ptr<AppModel> model = refused.start(configuration);
  ASSERT_TRUE(model->errorMessage().value_or("").startsWith(
      "duplicate overrides for the same repository"));

  // The switch the user turns on goes to the override on show; the engine
  // refuses the pair still, so nothing is written and nothing is lost.
  SafetySettings edited = rebase;
  edited.deleteRemote = true;
  model->setSafety(edited, refused.a);
  RefusedWorld::settle(*model);
  // Both entries are as they were: a still has only pullRebase, and the worktree still has only
  // pushTags. The new deleteRemote switch is not in the file.
  EXPECT_EQ(refused.stored().repoSafety, configuration.repoSafety);
  EXPECT_EQ(model->errorMessage(),
            "The change was not saved: orvane-engine would refuse these settings: duplicate "
            "overrides for the same repository\nThis comes from the safety overrides \"" +
                refused.a + "\" and \"" + worktree +
                "\" in config.json, which name the same repository. You can remove all but one "
                "in Settings.");
}

// An excluded repository gives no row, yet its entries are wanted again if the exclusion is
// lifted. They count as stray only once no watched folder reaches the repository.
TEST(AppModelEngineTest, AnExcludedRepositoryKeepsItsEntriesOutOfTheStrayOnes) {
  RefusedWorld refused;
  Configuration configuration = refused.watching();
  configuration.excludedRepos = {refused.b};
  configuration.productionRepos = {refused.b};
  configuration.repoSafety = {{refused.b, pushingTags()}};
  std::unique_ptr<AppModel> model = refused.start(configuration);
  ASSERT_EQ(model->errorMessage(), std::nullopt);
  // Only a is shown, so the absence of stray entries below is not due to a row for b.
  ASSERT_EQ(model->repositories().size(), 1);
  EXPECT_TRUE(model->strayEntries().isEmpty());

  // Out of every watched folder's reach, the exclusion protects nothing.
  configuration.watchedFolders = {refused.a};
  refused.world.save(configuration);  // by hand: the model follows the file
  // Overrides come before production entries in the list, and the comparison depends on that
  // order.
  const QList<StrayEntry> stray{{StrayEntry::Kind::Override, refused.b},
                                {StrayEntry::Kind::Production, refused.b}};
  EXPECT_TRUE(testing::waitUntil([&] { return model->strayEntries() == stray; },
                                 "the entries of the repository out of reach to be stray"));
}

/// Gives a folder no permissions for the life of the guard.
class Unreadable {
 public:
  // Mode 0 takes away reading and entering alike, so git cannot change into the folder.
  explicit Unreadable(QString folder) : folder_(std::move(folder)) {
    ::chmod(QFile::encodeName(folder_).constData(), 0);
  }
  // Gives the permissions back so that the folder can be deleted afterwards. A guard must
  // therefore be declared after the world that owns the folder, so that it is destroyed first.
  ~Unreadable() { ::chmod(QFile::encodeName(folder_).constData(), 0755); }

 private:
  QString folder_;
};

// Two entries are refused for different reasons, and the engine stops at the first. Each removal
// therefore uncovers the next refusal, until a scan succeeds.
TEST(AppModelEngineTest, EntriesTheEngineRefusesEveryRunForAreNamedAndCanBeRemoved) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  GitWorld world;
  ModelHarness harness;
  world.makeRepo("ws/a");
  const QString unreadable = world.makeRepo("ws/unreadable");
  const QString deleted = world.makeRepo("ws/deleted");
  SafetySettings rebase;
  rebase.pullRebase = true;
  Configuration configuration({world.path("ws")}, {deleted}, 60);
  configuration.repoSafety = {{unreadable + "/", rebase}};
  world.save(configuration);
  // Deleted before the model starts, so no scan has ever shown this repository and only the
  // refusal can point to its entry.
  ASSERT_TRUE(QDir(deleted).removeRecursively());
  const Unreadable locked(unreadable);
  std::unique_ptr<AppModel> model = startOver(world, harness);
  const auto settled = [&] {
    return testing::waitUntil([&] { return !model->isBusy() && !model->isCheckingSettings(); });
  };
  ASSERT_TRUE(settled());

  // Overrides are resolved first.
  const QString message = model->errorMessage().value_or("");
  // The message begins with git's own error and ends with the entry as it is spelled in the file,
  // slash included, although the error gives the path without it.
  EXPECT_TRUE(message.startsWith("git: chdir " + unreadable + ": permission denied"))
      << message.toStdString();
  EXPECT_TRUE(message.endsWith("\nThis comes from the safety override \"" + unreadable +
                               "/\" in config.json. You can remove it in Settings."))
      << message.toStdString();
  EXPECT_TRUE(model->repositories().isEmpty());
  // One refusal at a time: the entry each names.
  const QList<StrayEntry> stray{{StrayEntry::Kind::Override, unreadable + "/"},
                                {StrayEntry::Kind::Production, deleted}};
  // The production entry is just as broken, but the engine has not reached it yet, so it is not
  // offered.
  EXPECT_EQ(model->strayEntries(), QList<StrayEntry>({stray[0]}));

  model->removeStrayEntry(stray[0]);
  ASSERT_TRUE(settled());
  EXPECT_TRUE(ConfigurationStore(world.configPath).load().repoSafety.isEmpty());
  // With the override gone the run gets as far as the production entry and is refused there, so a
  // new message and a new offer replace the old ones.
  EXPECT_TRUE(model->errorMessage().value_or("").startsWith("production repo " + deleted + ": "));
  EXPECT_TRUE(model->errorMessage().value_or("").endsWith(
      "\nThis comes from the production entry \"" + deleted +
      "\" in config.json. You can remove it in Settings."));
  EXPECT_EQ(model->strayEntries(), QList<StrayEntry>({stray[1]}));

  model->removeStrayEntry(stray[1]);
  ASSERT_TRUE(settled());
  EXPECT_TRUE(ConfigurationStore(world.configPath).load().productionRepos.isEmpty());
  EXPECT_EQ(model->errorMessage(), std::nullopt);
  // Only ws/a is left as a row: one of the other two was deleted and the other cannot be entered.
  EXPECT_EQ(model->repositories().size(), 1);  // the unreadable folder is a scan issue now
  EXPECT_TRUE(model->strayEntries().isEmpty());
}

}  // namespace
}  // namespace orvane
