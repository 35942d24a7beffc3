/*
 * Checks when two jobs or two scopes count as the same value. A job gets its own id when it is
 * built, so equality survives copying but not a second construction from equal inputs. A scope has
 * no such id and equals another of the same kind and content.
 */
#include "app/core/setup/onboarding_jobs.h"

#include <gtest/gtest.h>

#include <QSet>

namespace orvane {
namespace {

TEST(OnboardingJobsTest, EveryJobIsItsOwnEvenFromTheSameInputs) {
  const QUuid session = QUuid::createUuid();
  const OnboardingScope scope = OnboardingScope::inspection("/r");
  const OnboardingJob job(session, 4, scope);
  const OnboardingJob twin(session, 4, scope);
  EXPECT_NE(job, twin);
  EXPECT_FALSE(job.id.isNull());

  const OnboardingJob copy = job;
  EXPECT_EQ(copy, job);
  const QSet<OnboardingJob> live{job, copy, twin};
  EXPECT_EQ(live.size(), 2);

  // The copied id alone is not enough: a different session also makes the jobs unequal.
  OnboardingJob restamped = job;
  restamped.session = QUuid::createUuid();
  EXPECT_NE(restamped, job);
}

TEST(OnboardingJobsTest, ScopesOfTheTwoKindsNeverMeet) {
  const QUuid root = QUuid::createUuid();
  // A null root id is still a root scope, and an empty repository id an inspection.
  const QList<OnboardingScope> scopes{OnboardingScope::root(root), OnboardingScope::root(QUuid()),
                                      OnboardingScope::inspection("/r"),
                                      OnboardingScope::inspection("")};
  // All four survive in the set only if hashing and equality keep the kinds apart even where the
  // contents are empty.
  EXPECT_EQ(QSet<OnboardingScope>(scopes.begin(), scopes.end()).size(), 4);
  for (int i = 0; i < scopes.size(); ++i) {
    for (int j = 0; j < scopes.size(); ++j) {
      EXPECT_EQ(scopes[i] == scopes[j], i == j) << i << " " << j;
      EXPECT_EQ((scopes[i] <=> scopes[j]) == 0, i == j) << i << " " << j;
    }
  }
  EXPECT_TRUE(scopes[1].isRoot());
  EXPECT_TRUE(scopes[3].isInspection());
  EXPECT_EQ(OnboardingScope::root(root), OnboardingScope::root(root));
  EXPECT_EQ(scopes[0].rootID(), root);
  EXPECT_EQ(scopes[2].repositoryID(), "/r");
}

}  // namespace
}  // namespace orvane
