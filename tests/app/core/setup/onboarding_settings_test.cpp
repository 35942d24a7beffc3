/*
 * Pins down the value types that onboarding settings are made of: what a new settings object and a
 * new policy hold, and when two owned fields or conflicts count as equal. No repository or file is
 * touched; the paths are plain keys.
 */
#include "app/core/setup/onboarding_settings.h"

#include <gtest/gtest.h>

#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

TEST(OnboardingSettingsTest, StartsWithTheSafeDefaultsAndNothingElse) {
  const OnboardingSettings settings("3", {"/a"});
  EXPECT_EQ(settings.version, "3");
  EXPECT_EQ(settings.existingRepositoryIDs, QSet<QString>{"/a"});
  EXPECT_TRUE(settings.watchedFolders.isEmpty());
  EXPECT_TRUE(settings.excludedRepositories.isEmpty());
  EXPECT_TRUE(settings.repositoryOrder.isEmpty());
  EXPECT_TRUE(settings.policies.isEmpty());
  // Every one of the nine switches set, not merely inherited.
  EXPECT_EQ(settings.safetyDefaults, SafetySettings::safe());
}

TEST(OnboardingSettingsTest, TheDefaultPolicyGuardsTheUsualBranches) {
  const OnboardingPolicy policy = OnboardingPolicy::defaultPolicy();
  EXPECT_EQ(policy.safety, SafetySettings());
  EXPECT_FALSE(policy.production);
  EXPECT_EQ(policy.guardedBranches,
            QStringList({"main", "master", "production", "prod", "release/*"}));
  // A policy made in passing, as a map makes one, is the default policy.
  QMap<QString, OnboardingPolicy> policies;
  // operator[] inserts a default-constructed policy for a missing key, so this compares the plain
  // constructor with defaultPolicy().
  EXPECT_EQ(policies["/a"], policy);
}

TEST(OnboardingSettingsTest, OwnedFieldsDifferByCaseRepositoryAndSwitch) {
  using F = OnboardingOwnedField;
  const QList<F> fields{F::repository("/a"),
                        F::exclusion("/a"),
                        F::production("/a"),
                        F::guardedBranches("/a"),
                        F::safety("/a", OnboardingSafetyField::Publish),
                        F::safety("/a", OnboardingSafetyField::Cleanup),
                        F::production("/b")};
  // A set drops duplicates, so keeping all seven shows that no two are equal: "/a" and "/b" differ
  // under production, as do Publish and Cleanup under one path.
  EXPECT_EQ(QSet<F>(fields.begin(), fields.end()).size(), fields.size());
  EXPECT_EQ(F::safety("/a", OnboardingSafetyField::PushTags),
            F::safety("/a", OnboardingSafetyField::PushTags));
  EXPECT_EQ(F::production("/a").safetyField(), std::nullopt);
  EXPECT_EQ(OnboardingConflict({F::exclusion("/a"), F::repository("/b")}),
            OnboardingConflict({F::exclusion("/a"), F::repository("/b")}));
  // The order of the fields is part of a conflict: the same two fields swapped make a different
  // one.
  EXPECT_FALSE(OnboardingConflict({F::exclusion("/a"), F::repository("/b")}) ==
               OnboardingConflict({F::repository("/b"), F::exclusion("/a")}));
}

}  // namespace
}  // namespace orvane
