#include "app/core/setup/onboarding_configuration.h"

#include <gtest/gtest.h>

#include "app/core/engine_failure.h"
#include "app/core/setup/onboarding_configuration_commit.h"
#include "app/core/setup/onboarding_review_answers.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

SafetySettings tagsOn() {
  SafetySettings settings;
  settings.pushTags = true;
  return settings;
}

// Watches /w, excludes /w/x, orders /w/a and /w/b; /w/a is production and
// pushes tags, /w/p is production through a trailing slash.
Configuration configuration() {
  Configuration c({"/w"}, {"/w/a", "/w/p/"}, 90);
  c.excludedRepos = {"/w/x", "/w/y"};
  c.repositoryOrder = {"/w/a", "/w/b", "/w/y"};
  c.safetyDefaults.publish = PublishPolicy::Off;
  c.repoSafety.insert("/w/a", tagsOn());
  return c;
}

TEST(OnboardingConfigurationTest, ReadsTheConfigurationAsSetupSeesIt) {
  const OnboardingSettings settings = onboardingSettings(configuration(), {"/w/b", "/w/c", "/w/x"});
  // Named by the order or the last scan, and not excluded.
  EXPECT_EQ(settings.existingRepositoryIDs, (QSet<QString>{"/w/a", "/w/b", "/w/c"}));
  EXPECT_EQ(settings.watchedFolders, QStringList{"/w"});
  EXPECT_EQ(settings.excludedRepositories, (QSet<QString>{"/w/x", "/w/y"}));
  EXPECT_EQ(settings.repositoryOrder, configuration().repositoryOrder);
  EXPECT_EQ(settings.safetyDefaults, SafetySettings::safe().overlay(configuration().safetyDefaults));
  ASSERT_EQ(settings.policies.keys(), QStringList({"/w/a", "/w/p/"}));
  EXPECT_EQ(settings.policies["/w/a"].safety, tagsOn());
  EXPECT_TRUE(settings.policies["/w/a"].production);
  EXPECT_TRUE(settings.policies["/w/p/"].production);
  EXPECT_EQ(settings.policies["/w/p/"].guardedBranches, OnboardingPolicy::defaultGuardedBranches());
}

TEST(OnboardingConfigurationTest, WritesBackOnlyWhatTheMergeChanged) {
  const Configuration current = configuration();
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
  added.safety.cleanup = CleanupPolicy::Off;
  added.guardedBranches = {"trunk"};
  after.policies.insert("/v/n", added);
  // /w/p no longer production; /w/a follows the defaults again.
  after.policies["/w/p/"].production = false;
  after.policies["/w/a"].safety = SafetySettings();
  // Only guarded branches differ: nothing to write for it.
  OnboardingPolicy guarded = OnboardingPolicy::defaultPolicy();
  guarded.guardedBranches = {"main"};
  after.policies.insert("/w/b", guarded);

  const Configuration written = configurationWith(current, before, after);
  EXPECT_EQ(written.watchedFolders, QStringList({"/w", "/v/n"}));
  EXPECT_EQ(written.excludedRepos, QStringList({"/w/y", "/v/m", "/v/z"}));
  EXPECT_EQ(written.repositoryOrder, QStringList({"/w/a", "/w/b", "/w/y", "/v/n"}));
  EXPECT_EQ(written.productionRepos, QStringList({"/w/a", "/v/n"}));
  SafetySettings cleanupOff;
  cleanupOff.cleanup = CleanupPolicy::Off;
  EXPECT_EQ(written.repoSafety, (QMap<QString, SafetySettings>{{"/v/n", cleanupOff}}));
  EXPECT_EQ(written.intervalSeconds, 90);
  EXPECT_EQ(written.safetyDefaults, current.safetyDefaults);
  EXPECT_EQ(configurationWith(current, before, before), current);
}

TEST(OnboardingConfigurationTest, ACommitMergesIntoTheConfigurationAsItIsWhenSaving) {
  Configuration stored = configuration();
  QList<Configuration> saved;
  OnboardingConfigurationCommit commit({.load = [&] { return stored; },
                                        .save = [&](const Configuration& c) { saved.append(c); },
                                        .scannedRepositories = [] { return QStringList(); }});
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
  EXPECT_EQ(saved[0].watchedFolders, QStringList({"/w", "/v/n"}));
  EXPECT_EQ(saved[0].productionRepos, QStringList({"/w/a", "/w/p/", "/v/n"}));

  // Someone else added the repository meanwhile: a conflict, nothing written.
  stored.repositoryOrder.append("/v/n");
  EXPECT_THROW(commit.commitFinish(finish).waitForFinished(), OnboardingConflict);
  EXPECT_EQ(saved.size(), 1);

  OnboardingConfigurationCommit broken({.load = []() -> Configuration {
                                          throw EngineFailure("config.json is unreadable");
                                        },
                                        .save = [&](const Configuration& c) { saved.append(c); },
                                        .scannedRepositories = [] { return QStringList(); }});
  EXPECT_THROW(broken.commitFinish(finish).waitForFinished(), EngineFailure);
  EXPECT_EQ(saved.size(), 1);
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
    EXPECT_EQ(answer.requiresTypedName(), c.available && c.production);
    if (!c.available) {
      EXPECT_FALSE(answer.reason()->isEmpty());
    }
  }
  OnboardingPolicyReviewService service([](const QString&) { return std::nullopt; });
  EXPECT_FALSE(service.reviewAvailability({"/w/a", "f", "t", Kind::PruneWorktrees}).result().isAvailable());
}

}  // namespace
}  // namespace orvane
