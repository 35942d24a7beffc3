/*
 * Tests how setup reads a Configuration, merges the user's choices into it and writes back just
 * the difference. onboardingSettings() turns entries into canonical repository paths,
 * configurationWith() applies what differs between two such settings to the current configuration,
 * and OnboardingConfigurationCommit strings load, merge, check and save together through functions
 * passed in. After a check the configuration is loaded again, so a change made meanwhile isn't
 * overwritten. Some tests use invented paths; those about spelling need real repositories from
 * GitWorld, since links and worktrees are resolved on disk. The last test covers which repairs a
 * review offers.
 */
#include "app/core/setup/onboarding_configuration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/core/engine_client/configuration_check.h"
#include "app/core/discovery/repository_name_search.h"
#include "app/core/foundation/user_facing_failure.h"
#include "app/core/setup/onboarding_configuration_commit.h"
#include "app/core/setup/onboarding_review_answers.h"
#include "tests/app/core/fake_engine.h"
#include "tests/app/core/git_world.h"
#include "tests/app/core/patience.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/repository_layouts.h"

namespace orvane {
namespace {

// A partial record with one field set. Comparing against it also shows that no defaults were
// filled in on the way.
SafetySettings tagsOn() {
  SafetySettings settings;
  settings.pushTags = true;
  return settings;
}

// Watches /w, excludes /w/x, orders /w/a and /w/b; /w/a is production and
// pushes tags, /w/p is production through a trailing slash.
Configuration configuration() {
  // The arguments are the watched folders, the production repositories and the interval in
  // seconds.
  Configuration c({"/w"}, {"/w/a", "/w/p/"}, 90);
  // /w/y is in the order below as well, so the tests can tell that an exclusion outranks a place
  // in the order.
  c.excludedRepos = {"/w/x", "/w/y"};
  c.repositoryOrder = {"/w/a", "/w/b", "/w/y"};
  c.safetyDefaults.publish = PublishPolicy::Off;
  c.repoSafety.insert("/w/a", tagsOn());
  return c;
}

TEST(OnboardingConfigurationTest, ReadsTheConfigurationAsSetupSeesIt) {
  // The second argument holds the repositories of the last scan. /w/c is known through it alone,
  // and /w/x is reported but excluded. /w/p has just a production entry, which isn't enough to
  // count as existing.
  const OnboardingSettings settings = onboardingSettings(configuration(), {"/w/b", "/w/c", "/w/x"});
  // Named by the order or the last scan, and not excluded.
  EXPECT_EQ(settings.existingRepositoryIDs, (QSet<QString>{"/w/a", "/w/b", "/w/c"}));
  EXPECT_EQ(settings.watchedFolders, QStringList{"/w"});
  EXPECT_EQ(settings.excludedRepositories, (QSet<QString>{"/w/x", "/w/y"}));
  EXPECT_EQ(settings.repositoryOrder, configuration().repositoryOrder);
  // The defaults come out complete, with publish Off laid over safe(), whereas the policy of a
  // repository below keeps its partial record.
  EXPECT_EQ(settings.safetyDefaults, SafetySettings::safe().overlay(configuration().safetyDefaults));
  // An entry in no repository stands for its canonical path.
  ASSERT_EQ(settings.policies.keys(), QStringList({"/w/a", "/w/p"}));
  EXPECT_EQ(settings.policies["/w/a"].safety, tagsOn());
  EXPECT_TRUE(settings.policies["/w/a"].production);
  EXPECT_TRUE(settings.policies["/w/p"].production);
  EXPECT_EQ(settings.policies["/w/p"].guardedBranches, OnboardingPolicy::defaultGuardedBranches());
}

TEST(OnboardingConfigurationTest, WritesBackOnlyWhatTheMergeChanged) {
  const Configuration current = configuration();
  // The baseline of the comparison. What is equal in before and after counts as untouched, and its
  // entry in the configuration stays as it is written there.
  const OnboardingSettings before = onboardingSettings(current, {});
  OnboardingSettings after = before;
  after.watchedFolders.append("/v/n");
  after.excludedRepositories.remove("/w/x");
  after.excludedRepositories.insert("/v/z");
  after.excludedRepositories.insert("/v/m");
  after.repositoryOrder.append("/v/n");
  // A new production repository with its own settings and guarded branches.
  OnboardingPolicy added = OnboardingPolicy::defaultPolicy();
  added.production = true;
  // The one safety field set for /v/n, so the override written for it must hold cleanup and
  // nothing else.
  added.safety.cleanup = CleanupPolicy::Off;
  added.guardedBranches = {"trunk"};
  after.policies.insert("/v/n", added);
  // /w/p no longer production; /w/a follows the defaults again.
  after.policies["/w/p"].production = false;
  // An empty record means that nothing deviates from the defaults, so the override for /w/a has to
  // disappear rather than stay behind empty.
  after.policies["/w/a"].safety = SafetySettings();
  // Only guarded branches differ: nothing to write for it.
  OnboardingPolicy guarded = OnboardingPolicy::defaultPolicy();
  guarded.guardedBranches = {"main"};
  after.policies.insert("/w/b", guarded);

  const Configuration written = configurationWith(current, before, after);
  EXPECT_EQ(written.watchedFolders, QStringList({"/w", "/v/n"}));
  // The remaining entry keeps its place and the new ones follow in sorted order: /v/z was inserted
  // before /v/m, but a QSet has no order of its own to preserve.
  EXPECT_EQ(written.excludedRepos, QStringList({"/w/y", "/v/m", "/v/z"}));
  EXPECT_EQ(written.repositoryOrder, QStringList({"/w/a", "/w/b", "/w/y", "/v/n"}));
  // "/w/p/" is gone although after.policies calls it /w/p, so entries are matched by canonical
  // path and not by text.
  EXPECT_EQ(written.productionRepos, QStringList({"/w/a", "/v/n"}));
  SafetySettings cleanupOff;
  cleanupOff.cleanup = CleanupPolicy::Off;
  EXPECT_EQ(written.repoSafety, (QMap<QString, SafetySettings>{{"/v/n", cleanupOff}}));
  EXPECT_EQ(written.intervalSeconds, 90);
  // Still the partial record with publish alone. Writing the completed defaults that setup works
  // with would freeze the safe() values into the file.
  EXPECT_EQ(written.safetyDefaults, current.safetyDefaults);
  // With no difference the configuration comes back as it was, the trailing slash of "/w/p/"
  // included.
  EXPECT_EQ(configurationWith(current, before, before), current);
}

TEST(OnboardingConfigurationTest, ACommitMergesIntoTheConfigurationAsItIsWhenSaving) {
  // load returns a copy of this variable, so changing it between commits plays the part of another
  // writer.
  Configuration stored = configuration();
  QList<Configuration> saved;
  // An empty check function leaves the engine out. These commits can be waited for directly,
  // whereas the ones with a check further down need the event loop to run first.
  OnboardingConfigurationCommit commit({.load = [&] { return stored; },
                                        .save = [&](const Configuration& c) { saved.append(c); },
                                        .scannedRepositories = [] { return QStringList(); },
                                        .check = {}});
  // The base is what setup saw when it began. The merge needs it to tell a choice made in setup
  // from a change made elsewhere.
  OnboardingFinish finish{.session = QUuid::createUuid(),
                          .revision = 3,
                          .base = onboardingSettings(stored, {})};
  finish.selected = {OnboardingRepository{"/v/n", "/v/n", "n"}};
  finish.policies.insert("/v/n", OnboardingPolicy{.safety = {}, .production = true});
  finish.ownedFields = {OnboardingOwnedField::production("/v/n")};

  stored.intervalSeconds = 300;  // changed elsewhere meanwhile: kept
  commit.commitFinish(finish).waitForFinished();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved[0].intervalSeconds, 300);
  // Selecting /v/n also adds it to the watched folders, after the existing ones.
  EXPECT_EQ(saved[0].watchedFolders, QStringList({"/w", "/v/n"}));
  // "/w/p/" keeps its slash because this finish doesn't touch it.
  EXPECT_EQ(saved[0].productionRepos, QStringList({"/w/a", "/w/p/", "/v/n"}));

  // The application's scan registered the repository meanwhile: the same choice.
  stored.repositoryOrder.append("/v/n");
  // save just records its argument, so stored doesn't have the result of the first commit. The
  // same finish is applied a second time, to a configuration that differs only in its order.
  commit.commitFinish(finish).waitForFinished();
  ASSERT_EQ(saved.size(), 2);
  // /v/n is already in the order, so it isn't added again.
  EXPECT_EQ(saved[1].repositoryOrder, stored.repositoryOrder);
  EXPECT_EQ(saved[1].productionRepos, saved[0].productionRepos);

  // Someone else left it out meanwhile: a conflict, nothing written.
  stored.excludedRepos.append("/v/n");
  // The base didn't exclude /v/n, so the exclusion can't be this session's own. waitForFinished()
  // rethrows what the commit threw.
  EXPECT_THROW(commit.commitFinish(finish).waitForFinished(), OnboardingConflict);
  EXPECT_EQ(saved.size(), 2);

  OnboardingConfigurationCommit broken({.load = []() -> Configuration {
                                          throw UserFacingFailure("config.json is unreadable");
                                        },
                                        .save = [&](const Configuration& c) { saved.append(c); },
                                        .scannedRepositories = [] { return QStringList(); },
                                        .check = {}});
  // A failing load comes through as it was thrown, and save isn't reached.
  EXPECT_THROW(broken.commitFinish(finish).waitForFinished(), UserFacingFailure);
  EXPECT_EQ(saved.size(), 2);
}

/// Runs the event loop until `future` ends; false when it never does.
bool ended(QFuture<OnboardingSettings> future) {
  // Copies of a QFuture share one state, so taking it by value is enough. waitForFinished()
  // handles no events, so tests with a check wait here first and call it afterwards to collect the
  // result or the exception.
  return testing::waitQuietly([&] { return future.isFinished(); }, "the check of the settings to end");
}

TEST(OnboardingConfigurationTest, EntriesNameTheirRepositoryHoweverTheyAreSpelled) {
  testing::GitWorld world;
  const QString a = world.makeRepo("work/a"), b = world.makeRepo("work/b");
  const QString c = world.makeRepo("work/c");
  const QString linked = world.path("work/a-linked");
  world.git(a, {"worktree", "add", "-q", linked, "-b", "side"});
  const QString cLink = world.path("work/c-link");
  QFile::link(c, cLink);
  SafetySettings cleanupOff;
  cleanupOff.cleanup = CleanupPolicy::Off;
  // Spelled by hand: a trailing "/", a linked worktree, a link.
  Configuration current({world.path("work")}, {linked, b + "/"}, 60);
  // Repository a is named twice in different ways: as production through its linked worktree and
  // as an override through a trailing slash. Both have to end up in one policy.
  current.repoSafety = {{a + "/", tagsOn()}, {cLink, cleanupOff}};
  // Shows that the engine accepts these spellings to begin with; otherwise the refusals further
  // down would prove little.
  ASSERT_NO_THROW(checkConfiguration(world.client(), current));

  const OnboardingSettings before = onboardingSettings(current, {});
  ASSERT_EQ(before.policies.keys(), QStringList({a, b, c}));
  EXPECT_EQ(before.policies[a].safety, tagsOn());
  EXPECT_TRUE(before.policies[a].production);
  EXPECT_TRUE(before.policies[b].production);
  EXPECT_EQ(before.policies[c].safety, cleanupOff);

  // a gets another control, b is no longer production, c is left alone.
  OnboardingSettings after = before;
  after.policies[a].safety.publish = PublishPolicy::Off;
  after.policies[b].production = false;
  const Configuration written = configurationWith(current, before, after);
  SafetySettings changed = tagsOn();
  changed.publish = PublishPolicy::Off;
  // The override of a changed, so it moves from a + "/" to the canonical key. The one of c didn't,
  // so it stays under the link.
  EXPECT_EQ(written.repoSafety, (QMap<QString, SafetySettings>{{a, changed}, {cLink, cleanupOff}}));
  // a is still production and keeps its entry through the linked worktree, while b + "/" is
  // removed although the policy was changed under b.
  EXPECT_EQ(written.productionRepos, QStringList{linked});
  EXPECT_NO_THROW(checkConfiguration(world.client(), written));

  // What the engine refuses is told in its own words, and nothing is left behind.
  Configuration twice = written;
  // written already has an override under a, and linked is a worktree of a, so the two keys differ
  // as text but name one repository.
  twice.repoSafety.insert(linked + "/", tagsOn());
  Configuration gone = written;
  gone.productionRepos.append(world.path("work/gone"));
  for (const auto& [refused, message] :
       {std::pair{twice, QString("duplicate overrides for the same repository")},
        std::pair{gone, "production repo " + world.path("work/gone") + ": "}}) {
    // Caught by hand because the wording matters as well as the type. The expected text is
    // compared as a beginning, since the second message goes on after the colon.
    try {
      checkConfiguration(world.client(), refused);
      ADD_FAILURE() << "accepted: " << message.toStdString();
    } catch (const UserFacingFailure& failure) {
      EXPECT_TRUE(failure.message().startsWith(message)) << failure.message().toStdString();
    }
  }
  EXPECT_TRUE(QDir(world.path("tmp")).isEmpty());
}

TEST(OnboardingConfigurationTest, EntriesOfEveryLayoutNameTheRepositoryTheEngineReports) {
  testing::GitWorld world;
  const QList<testing::Layout> layouts = testing::layouts(world);
  // Each repository is production and pushes tags through the path a user writes for it.
  Configuration current({world.path("ws")}, {}, 60);
  QSet<QString> repositories;
  for (const testing::Layout& layout : layouts) {
    // Several layouts may belong to one repository. A second override for it would be a duplicate,
    // which the engine refuses.
    if (repositories.contains(layout.repoPath)) continue;
    repositories.insert(layout.repoPath);
    current.productionRepos.append(layout.entry);
    current.repoSafety.insert(layout.entry, tagsOn());
  }
  // scan() is given no configuration, so this one has to be saved before the scan for "ws" to be
  // searched.
  world.save(current);
  QStringList scanned;
  for (const Repository& row : world.client().scan().repositories) scanned.append(row.repoPath);

  const OnboardingSettings before = onboardingSettings(current, scanned);
  OnboardingSettings after = before;
  // as_const keeps the range loop from detaching, and so copying, the shared set.
  for (const QString& repository : std::as_const(repositories)) {
    SCOPED_TRACE(repository.toStdString());
    // Stops here because before is const: looking up an absent key would return a default policy,
    // and the checks after it would fail for a misleading reason.
    ASSERT_TRUE(before.policies.contains(repository));
    EXPECT_TRUE(before.policies[repository].production);
    EXPECT_EQ(before.policies[repository].safety, tagsOn());
    after.policies[repository].safety.publish = PublishPolicy::Off;
  }

  // A changed override leaves one key, under the name the engine reports.
  const Configuration written = configurationWith(current, before, after);
  SafetySettings changed = tagsOn();
  changed.publish = PublishPolicy::Off;
  QMap<QString, SafetySettings> expected;
  for (const QString& repository : std::as_const(repositories)) {
    expected.insert(repository, changed);
  }
  EXPECT_EQ(written.repoSafety, expected);
  // The production flags didn't change, so these entries keep the user's spelling even though the
  // overrides were renamed.
  EXPECT_EQ(written.productionRepos, current.productionRepos);
  EXPECT_NO_THROW(checkConfiguration(world.client(), written));
}

TEST(OnboardingConfigurationTest, AnExcludedRepositoryOnlyTheEngineNamesIsRecognised) {
  testing::GitWorld world;
  const QList<testing::Layout> layouts = testing::layouts(world);
  // Taken by position, so this test depends on the order in which layouts() returns its list.
  const testing::Layout& separate = layouts[2];
  Configuration current({world.path("ws")}, {}, 60);
  current.excludedRepos = {separate.entry};
  world.save(current);
  QStringList scanned;
  for (const Repository& row : world.client().scan().repositories) scanned.append(row.repoPath);
  // Asks the engine which repositories the entries stand for. The answer goes into
  // onboardingSettings() as its third argument, because the path alone doesn't lead to the
  // reported name here.
  const QStringList named = engineNamesOfEntries(current, scanned, askingEngine(world.client()));

  const OnboardingSettings before = onboardingSettings(current, scanned, named);
  EXPECT_TRUE(before.excludedRepositories.contains(separate.repoPath));
  EXPECT_FALSE(before.existingRepositoryIDs.contains(separate.repoPath));

  // Chosen after all: the exclusion goes, however it was written.
  OnboardingFinish finish{.session = QUuid::createUuid(), .revision = 1, .base = before};
  finish.selected = {OnboardingRepository{separate.repoPath, separate.repoPath, "sep"}};
  // Nothing has changed since setup began, so the same settings serve as the base of the finish,
  // as the target of the merge and as the baseline of the difference.
  const Configuration written = configurationWith(current, before, finish.merging(before));
  EXPECT_TRUE(written.excludedRepos.isEmpty()) << written.excludedRepos.join(", ").toStdString();
}

TEST(OnboardingConfigurationTest, AnEntryOnlyTheEngineNamesOutsideTheWatchedFoldersIsNotWatched) {
  testing::GitWorld world;
  const QString watched = world.makeRepo("projects/a");
  // A separate git folder in a folder no longer watched, with its override
  // and production entry left behind.
  const QString sep = world.path("elsewhere/sep");
  QDir().mkpath(world.path("elsewhere"));
  QDir().mkpath(world.path("store"));
  // With --separate-git-dir git leaves a small file in place of the .git folder, pointing to
  // store/sep.git.
  world.git(world.path("elsewhere"),
            {"init", "-q", "--separate-git-dir", world.path("store/sep.git"), "sep"});
  world.commitFile(sep, "README", "Initial commit");
  Configuration current({world.path("projects")}, {sep}, 60);
  current.repoSafety.insert(sep, tagsOn());
  world.save(current);
  QStringList scanned;
  for (const Repository& row : world.client().scan().repositories) scanned.append(row.repoPath);
  // Only "projects" is watched, so the scan must not report sep. The rest of the test depends on
  // that.
  ASSERT_EQ(scanned, QStringList{watched});
  const QStringList named = engineNamesOfEntries(current, scanned, askingEngine(world.client()));
  // The engine can still name the entry, although its scan leaves the repository out.
  ASSERT_EQ(named, QStringList{sep});

  const OnboardingSettings settings = onboardingSettings(current, scanned, named);
  // A name from the engine gives sep a policy, so its override and production flag aren't lost,
  // but it doesn't make sep an existing repository. That takes the scan or the order.
  EXPECT_EQ(settings.existingRepositoryIDs, QSet<QString>{watched});
  ASSERT_EQ(settings.policies.keys(), QStringList{sep});
  EXPECT_EQ(settings.policies[sep].safety, tagsOn());
  EXPECT_TRUE(settings.policies[sep].production);
}

TEST(OnboardingConfigurationTest, AnExclusionNamesItsRepositoryHoweverItIsSpelled) {
  testing::GitWorld world;
  const QString x = world.makeRepo("work/x"), y = world.makeRepo("work/y");
  const QString z = world.makeRepo("work/z");
  const QString yLink = world.path("work/y-link");
  QFile::link(y, yLink);
  // Written by hand: a trailing "/" and a link; the order still names x.
  Configuration current({world.path("work")}, {}, 60);
  current.excludedRepos = {x + "/", yLink, z};
  current.repositoryOrder = {x};
  const OnboardingSettings before = onboardingSettings(current, {});
  EXPECT_EQ(before.excludedRepositories, (QSet<QString>{x, y, z}));
  // x is in the order, but the exclusion written as x + "/" still applies to it.
  EXPECT_TRUE(before.existingRepositoryIDs.isEmpty());

  // x is chosen after all, z is left out again, w for the first time.
  OnboardingFinish finish{.session = QUuid::createUuid(), .revision = 1, .base = before};
  finish.selected = {OnboardingRepository{x, x, "x"}};
  // z is excluded already, and work/w was never created, so an exclusion has to work for a path
  // with nothing behind it.
  finish.exclusions = {z, world.path("work/w")};
  const Configuration written = configurationWith(current, before, finish.merging(before));
  // x + "/" goes because x was chosen, the link to y keeps its spelling, z isn't entered twice,
  // and w comes last.
  EXPECT_EQ(written.excludedRepos, QStringList({yLink, z, world.path("work/w")}));
  // Read back, x counts as existing again through its place in the order, now that no exclusion
  // hides it.
  EXPECT_EQ(onboardingSettings(written, {}).existingRepositoryIDs, QSet<QString>{x});
}

TEST(OnboardingConfigurationTest, ACheckedCommitWritesOnlyWhatTheEngineAcceptsOverTheFileAsItIs) {
  Configuration stored = configuration();
  QList<Configuration> saved, checked;
  std::optional<QString> refusal;
  int loads = 0;
  // Lets a test change the file at one exact moment: after the first merge has been checked and
  // before anything is saved.
  std::function<void()> duringSecondLoad;
  OnboardingConfigurationCommit commit(
      {.load = [&] {
         if (++loads == 2 && duringSecondLoad) duringSecondLoad();
         return stored;
       },
       .save = [&](const Configuration& c) { saved.append(c); },
       .scannedRepositories = [] { return QStringList(); },
       .check = [&](const Configuration& c) {
         checked.append(c);
         if (refusal) throw EngineRefusal(*refusal);
       }});
  OnboardingFinish finish{.session = QUuid::createUuid(), .revision = 3,
                          .base = onboardingSettings(stored, {})};
  finish.exclusions = {"/v/m"};

  // While this is set, the check throws EngineRefusal with its text.
  refusal = "duplicate overrides for the same repository";
  QFuture<OnboardingSettings> refused = commit.commitFinish(finish);
  ASSERT_TRUE(ended(refused)) << "the check never ended";
  try {
    refused.waitForFinished();
    ADD_FAILURE() << "saved although refused";
  } catch (const UserFacingFailure& failure) {
    // The engine's wording is kept and gets an introduction that tells the user who refused.
    EXPECT_EQ(failure.message(),
              "orvane-engine would refuse these settings: duplicate overrides for the same "
              "repository");
  }
  EXPECT_TRUE(saved.isEmpty());

  // The file changed while the engine looked: merged again, checked again.
  refusal.reset();
  // Counted from zero again, so that the hook fires on the second load of this commit and not on
  // an earlier one.
  loads = 0;
  checked.clear();
  duringSecondLoad = [&] { stored.intervalSeconds = 300; };
  QFuture<OnboardingSettings> accepted = commit.commitFinish(finish);
  ASSERT_TRUE(ended(accepted)) << "the check never ended";
  EXPECT_NO_THROW(accepted.waitForFinished());
  // The first check saw an interval of 90, the second one 300 after the reload. The first approval
  // doesn't cover the merged result of the second.
  ASSERT_EQ(checked.size(), 2);
  ASSERT_EQ(saved.size(), 1);
  // What is saved is exactly what was checked last.
  EXPECT_EQ(saved[0], checked[1]);
  EXPECT_EQ(saved[0].intervalSeconds, 300);
  EXPECT_TRUE(saved[0].excludedRepos.contains("/v/m"));

  // Nothing to change: nothing checked, nothing written.
  checked.clear();
  finish.exclusions.clear();
  QFuture<OnboardingSettings> unchanged = commit.commitFinish(finish);
  // Finished as soon as commitFinish() returns, with no event loop in between, because there is
  // nothing to wait for.
  EXPECT_TRUE(unchanged.isFinished());
  EXPECT_TRUE(checked.isEmpty());
  EXPECT_EQ(saved.size(), 1);
}

TEST(OnboardingConfigurationTest, ASaveTheEngineCouldNotCheckSaysWhatFailedInstead) {
  testing::FakeEngine engine;
  const QString duplicate = "duplicate overrides for the same repository";
  engine.reply("refusal", R"({"error":")" + duplicate.toUtf8() + "\"}\n");
  const QString unchecked = "These settings could not be checked with orvane-engine: ";
  const QString file = engine.folder.filePath("a-file");
  // A plain file at the place where a folder is needed, so creating a folder beneath it fails. The
  // temporary QFile closes it again at the end of the statement.
  ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
  struct Case {
    const char* engine;
    QByteArray steps;
    std::function<void(EngineClient&)> change;
    QString message;
  };
  // Only an error object with exit status 1 counts as a refusal. The same text followed by a kill
  // or by exit status 2 is reported as a check that could not be made, since the engine didn't end
  // the way it does when it refuses. The last two cases leave the steps empty and break the client
  // instead.
  const Case cases[] = {
      {"refusing", "out refusal\nexit 1\n", {},
       "orvane-engine would refuse these settings: " + duplicate},
      {"crashing", "kill\n", {}, unchecked + "The engine exited without an error message."},
      {"stopped after its answer", "out refusal\nkill\n", {}, unchecked + duplicate},
      {"ending with another status", "out refusal\nexit 2\n", {}, unchecked + duplicate},
      {"missing", "",
       [&](EngineClient& client) { client.helperURL = engine.folder.filePath("gone"); },
       unchecked + "The bundled orvane-engine helper is missing. Rebuild or reinstall Orvane."},
      {"without a temporary folder", "",
       [&](EngineClient& client) { client.temporaryFolder = file; },
       unchecked + "Could not create the folder " + file + "/"},
  };
  Configuration stored = configuration();
  OnboardingFinish finish{.session = QUuid::createUuid(), .revision = 3,
                          .base = onboardingSettings(stored, {})};
  finish.exclusions = {"/v/m"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    engine.steps(c.steps);
    EngineClient client = engine.client();
    // An empty std::function tests as false, and calling it would throw.
    if (c.change) c.change(client);
    QList<Configuration> saved;
    // The functions hold references to client and saved, which live for one round of the loop, so
    // the outcome has to end before the round does.
    OnboardingConfigurationCommit commit(
        {.load = [&] { return stored; },
         .save = [&](const Configuration& written) { saved.append(written); },
         .scannedRepositories = [] { return QStringList(); },
         .check = [&](const Configuration& checked) { checkConfiguration(client, checked); }});
    QFuture<OnboardingSettings> outcome = commit.commitFinish(finish);
    ASSERT_TRUE(ended(outcome)) << "the check never ended";
    try {
      outcome.waitForFinished();
      ADD_FAILURE() << "saved although unchecked";
    } catch (const UserFacingFailure& failure) {
      // Compared as a beginning, because the message about the temporary folder goes on after the
      // slash.
      EXPECT_TRUE(failure.message().startsWith(c.message)) << failure.message().toStdString();
    }
    EXPECT_TRUE(saved.isEmpty());
  }
}

TEST(OnboardingReviewAnswersTest, OffersOnlyRepairsTheApplicationCanRun) {
  using Kind = OnboardingReviewKind;
  SafetySettings off = SafetySettings::safe();
  off.cleanup = CleanupPolicy::Off;
  off.publish = PublishPolicy::Off;
  struct Case {
    Kind kind;
    SafetySettings safety;
    bool production;
    bool available;
  };
  // Pruning depends on no switch, so it is available even with cleanup and publish off, while the
  // other two kinds follow their own switch. Production doesn't withhold a repair; it adds the
  // typed name.
  const QList<Case> cases{
      {Kind::PruneWorktrees, off, false, true},      {Kind::PruneWorktrees, off, true, true},
      {Kind::Cleanup, SafetySettings::safe(), true, true}, {Kind::Cleanup, off, false, false},
      {Kind::Publish, SafetySettings::safe(), false, true}, {Kind::Publish, off, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    const OnboardingReviewAvailability answer =
        reviewAvailability({"/w/a", "f", "t", c.kind}, {c.safety, c.production});
    EXPECT_EQ(answer.isAvailable(), c.available);
    // An unavailable repair asks for no typed name, whatever the production flag says.
    EXPECT_EQ(answer.requiresTypedName(), c.available && c.production);
    if (!c.available) {
      // A refusal has to come with a reason that can be shown.
      EXPECT_FALSE(answer.reason()->isEmpty());
    }
  }
  // The lookup finds no policy for the path. Even pruning, which no switch holds back, is then
  // unavailable, so an unknown repository isn't treated as one with default settings.
  OnboardingPolicyReviewService service([](const QString&) { return std::nullopt; });
  EXPECT_FALSE(service.reviewAvailability({"/w/a", "f", "t", Kind::PruneWorktrees}).result().isAvailable());
}

}  // namespace
}  // namespace orvane
