/*
 * Checks how the outcome of setup is merged into settings that may have changed while setup was
 * open. Each test builds a finish on the base settings setup started from, adds the user's
 * choices, and merges it into the current settings. Policy fields that setup owns are compared
 * three ways, between base, current and draft; the others keep their current value. Clashes are
 * gathered and thrown together as one conflict, so tests compare either the merged settings or the
 * ordered list of conflicting fields. The last two tests create real folders, because deciding
 * which folders to watch depends on symbolic links and nesting.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "app/core/setup/onboarding_finish.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/setup/onboarding_printers.h"
#include "tests/app/core/temp_folder.h"

namespace orvane {
namespace {

using F = OnboardingOwnedField;

// The folder differs from the id on purpose, so a test can tell which of the two was used: "/w/a"
// gives the folder "/w/a-wt" and the name "a".
OnboardingRepository repoAt(const QString& id) { return {id, id + "-wt", id.section('/', -1)}; }

// Selection, policies, exclusions and owned fields start empty, so a test sets just the choices it
// is about.
OnboardingFinish finishFrom(const OnboardingSettings& base) {
  return OnboardingFinish{.session = QUuid::createUuid(), .revision = 7, .base = base};
}

// Starts from the default policy, which also stands in wherever settings hold no policy for a
// repository. What a test leaves alone therefore equals an absent policy.
OnboardingPolicy policyWith(const std::function<void(OnboardingPolicy&)>& change) {
  OnboardingPolicy policy = OnboardingPolicy::defaultPolicy();
  change(policy);
  return policy;
}

/// The fields of the conflict `merging` throws; empty when it succeeds.
QList<F> conflictOf(const OnboardingFinish& finish, const OnboardingSettings& current) {
  // The merged settings are dropped, since only the exception matters here. Other exception types
  // pass through and fail the test.
  try {
    finish.merging(current);
  } catch (const OnboardingConflict& conflict) {
    return conflict.fields();
  }
  return {};
}

TEST(OnboardingFinishMergeTest, AFinishWithNothingInItLeavesTheSettingsAsTheyAre) {
  OnboardingSettings current("2", {"/w/a"});
  current.watchedFolders = {"/w"};
  current.excludedRepositories = {"/w/x"};
  current.repositoryOrder = {"/w/a"};
  current.policies["/w/a"] = policyWith([](OnboardingPolicy& p) { p.production = true; });
  // The base differs from current in version and repositories. That alone is no conflict, because
  // this finish asks for no change.
  OnboardingFinish finish = finishFrom(OnboardingSettings("1", {}));
  // Unfinished roots and reviews are not choices to write into the settings, so the finish still
  // counts as setting up later.
  finish.incompleteRoots = {"/elsewhere"};
  finish.reviews = {OnboardingReview{"/w/a", "f", "t", OnboardingReviewKind::Cleanup}};
  EXPECT_TRUE(finish.setUpLater());
  EXPECT_EQ(finish.merging(current), current);
}

TEST(OnboardingFinishMergeTest, AddsEachSelectedRepositoryWithItsPolicyAndPlace) {
  OnboardingSettings base("1", {});
  base.excludedRepositories = {"/w/b"};
  OnboardingSettings current("2", {"/w/old"});
  current.excludedRepositories = {"/w/b"};
  // /w/c already has a place in the order although it is not yet a known repository. It must keep
  // that place, while /w/a and /w/b are appended in the order of selection.
  current.repositoryOrder = {"/w/old", "/w/c"};
  current.safetyDefaults.pushTags = true;
  current.policies["/w/c"] = policyWith([](OnboardingPolicy& p) { p.guardedBranches = {"x"}; });

  OnboardingFinish finish = finishFrom(base);
  finish.selected = {repoAt("/w/a"), repoAt("/w/b"), repoAt("/w/c")};
  // A draft policy without an owned field: it must have no effect, so /w/a ends with the default
  // policy.
  finish.policies["/w/a"] = policyWith([](OnboardingPolicy& p) { p.production = true; });

  const OnboardingSettings merged = finish.merging(current);
  EXPECT_EQ(merged.version, "2");
  EXPECT_EQ(merged.safetyDefaults, current.safetyDefaults);
  EXPECT_EQ(merged.existingRepositoryIDs, (QSet<QString>{"/w/old", "/w/a", "/w/b", "/w/c"}));
  // Excluded in both base and current: the user's choice in setup lifts it.
  EXPECT_TRUE(merged.excludedRepositories.isEmpty());
  EXPECT_EQ(merged.repositoryOrder, QStringList({"/w/old", "/w/c", "/w/a", "/w/b"}));
  // Nothing owned: every repository keeps what current has, or the default policy.
  EXPECT_EQ(merged.policies.value("/w/a"), OnboardingPolicy::defaultPolicy());
  EXPECT_EQ(merged.policies.value("/w/b"), OnboardingPolicy::defaultPolicy());
  EXPECT_EQ(merged.policies.value("/w/c"), current.policies.value("/w/c"));
  // Watched folders come from the repository's folder, not its id, and follow the order of
  // selection.
  EXPECT_EQ(merged.watchedFolders, QStringList({"/w/a-wt", "/w/b-wt", "/w/c-wt"}));
}

TEST(OnboardingFinishMergeTest, ARepositoryWatchedSinceSetupBeganIsAddedUnlessItsPolicyChanged) {
  // The application registered /w/n in the order meanwhile.
  OnboardingSettings current("1", {"/w/old", "/w/n"});
  current.repositoryOrder = {"/w/old", "/w/n"};
  // The base does not know /w/n, so both base and current count as having the default policy for
  // it, and the two owned fields can take the draft's values.
  OnboardingFinish finish = finishFrom(OnboardingSettings("1", {"/w/old"}));
  finish.selected = {repoAt("/w/n")};
  finish.policies["/w/n"] = policyWith([](OnboardingPolicy& p) { p.production = true; });
  // The draft changes only production; pushTags is owned but still has its default value. This
  // matters below, where owning it is enough to cause a collision.
  finish.ownedFields = {F::production("/w/n"), F::safety("/w/n", OnboardingSafetyField::PushTags)};

  const OnboardingSettings merged = finish.merging(current);
  EXPECT_EQ(merged.existingRepositoryIDs, current.existingRepositoryIDs);
  EXPECT_EQ(merged.repositoryOrder, current.repositoryOrder);
  EXPECT_EQ(merged.policies.value("/w/n"), finish.policies["/w/n"]);
  EXPECT_EQ(merged.watchedFolders, QStringList{"/w/n-wt"});

  // Its tags were switched on elsewhere meanwhile: that is a collision.
  current.policies["/w/n"] = policyWith([](OnboardingPolicy& p) { p.safety.pushTags = true; });
  // For pushTags, current now differs from the base and from the draft. Production still equals
  // the base in current, so it is not reported.
  EXPECT_EQ(conflictOf(finish, current),
            QList<F>{F::safety("/w/n", OnboardingSafetyField::PushTags)});
}

// An owned field takes the draft's value when current still equals the base, or when current
// already equals the draft. Otherwise it is a conflict. Ask, Always, Always passes because both
// sides made the same change; Ask, Off, Always does not.
TEST(OnboardingFinishMergeTest, AnOwnedSwitchFollowsTheThreeWayRule) {
  // Base, current and draft value of one owned `publish` switch; absent
  // equals only absent.
  using P = std::optional<PublishPolicy>;
  const P none = std::nullopt;
  struct Case {
    P base, current, draft;
    bool conflict;
    // Read only for rows without a conflict; in the others it is just a filler.
    P result;
  };
  // In the row with none, Off, none the draft equals the base, and it still conflicts: owning the
  // switch means setup insists on its value, even an absent one.
  const Case cases[] = {
      {none, none, PublishPolicy::Always, false, PublishPolicy::Always},
      {none, none, none, false, none},
      {PublishPolicy::Ask, PublishPolicy::Ask, PublishPolicy::Off, false, PublishPolicy::Off},
      {PublishPolicy::Ask, PublishPolicy::Always, PublishPolicy::Always, false,
       PublishPolicy::Always},
      {PublishPolicy::Ask, PublishPolicy::Off, PublishPolicy::Always, true, none},
      {none, PublishPolicy::Off, none, true, none},
      {PublishPolicy::Off, none, PublishPolicy::Ask, true, none},
  };
  // Counts from zero and serves only to name the failing row in the messages.
  int row = 0;
  for (const Case& c : cases) {
    OnboardingSettings base("1", {});
    base.policies["/r"] = policyWith([&](OnboardingPolicy& p) { p.safety.publish = c.base; });
    OnboardingSettings current("1", {});
    current.policies["/r"] = policyWith([&](OnboardingPolicy& p) { p.safety.publish = c.current; });
    OnboardingFinish finish = finishFrom(base);
    finish.selected = {repoAt("/r")};
    finish.policies["/r"] = policyWith([&](OnboardingPolicy& p) { p.safety.publish = c.draft; });
    // Without this the switch would keep current's value, and no row could conflict.
    finish.ownedFields = {F::safety("/r", OnboardingSafetyField::Publish)};

    if (c.conflict) {
      EXPECT_EQ(conflictOf(finish, current),
                QList<F>{F::safety("/r", OnboardingSafetyField::Publish)})
          << "row " << row;
    } else {
      EXPECT_EQ(finish.merging(current).policies.value("/r").safety.publish, c.result)
          << "row " << row;
    }
    ++row;
  }
}

// With two values, a conflict needs current to differ from the base while the draft equals the
// base, as in false, true, false. The two combinations where all three agree are left out.
TEST(OnboardingFinishMergeTest, ProductionFlagCases) {
  struct Case {
    bool base, current, draft;
    bool conflict;
  };
  const Case cases[] = {
      {false, true, true, false}, {false, true, false, true},  {false, false, true, false},
      {true, true, false, false}, {true, false, false, false}, {true, false, true, true},
  };
  for (const Case& c : cases) {
    OnboardingSettings base("1", {});
    base.policies["/r"] = policyWith([&](OnboardingPolicy& p) { p.production = c.base; });
    OnboardingSettings current("1", {});
    current.policies["/r"] = policyWith([&](OnboardingPolicy& p) { p.production = c.current; });
    OnboardingFinish finish = finishFrom(base);
    finish.selected = {repoAt("/r")};
    finish.policies["/r"] = policyWith([&](OnboardingPolicy& p) { p.production = c.draft; });
    finish.ownedFields = {F::production("/r")};
    const std::string row = "base " + std::to_string(c.base) + " current " +
                            std::to_string(c.current) + " draft " + std::to_string(c.draft);
    if (c.conflict) {
      EXPECT_EQ(conflictOf(finish, current), QList<F>{F::production("/r")}) << row;
    } else {
      // No result column is needed: without a conflict the merged flag is the draft's in both
      // passing cases.
      EXPECT_EQ(finish.merging(current).policies.value("/r").production, c.draft) << row;
    }
  }
}

TEST(OnboardingFinishMergeTest, OnlyOwnedFieldsTakeTheDraftValue) {
  // Turning it on and off gives different values in each field it sets, so a field taken from the
  // wrong side shows up in the comparison.
  const auto setAll = [](OnboardingPolicy& p, bool on) {
    p.production = on;
    p.guardedBranches = on ? QStringList{"main"} : QStringList{"main", "dev"};
    p.safety.publish = on ? PublishPolicy::Always : PublishPolicy::Off;
    p.safety.pushTags = on;
    p.safety.pullRebase = on;
    p.safety.cleanup = on ? CleanupPolicy::Auto : CleanupPolicy::Off;
    p.safety.rewriteHistory = on;  // never owned by setup
  };
  OnboardingSettings current("1", {});
  current.policies["/r"] = policyWith([&](OnboardingPolicy& p) { setAll(p, true); });
  OnboardingFinish finish = finishFrom(OnboardingSettings("1", {}));
  finish.selected = {repoAt("/r")};
  finish.policies["/r"] = policyWith([&](OnboardingPolicy& p) { setAll(p, false); });

  // Current differs from the base (the default policy) everywhere; with
  // nothing owned it stands, with all owned every field collides, in order.
  EXPECT_EQ(finish.merging(current).policies.value("/r"), current.policies.value("/r"));
  // The fields in the order in which conflicts must be listed for one repository.
  const QList<F> all{F::production("/r"),
                     F::guardedBranches("/r"),
                     F::safety("/r", OnboardingSafetyField::Publish),
                     F::safety("/r", OnboardingSafetyField::PushTags),
                     F::safety("/r", OnboardingSafetyField::PullRebase),
                     F::safety("/r", OnboardingSafetyField::Cleanup)};
  // Turning the list into a set drops its order, so the order checked next has to come from the
  // merge itself.
  finish.ownedFields = QSet<F>(all.begin(), all.end());
  EXPECT_EQ(conflictOf(finish, current), all);

  // Once current agrees with the base, owned fields take the draft's values and
  // the switches setup never owns keep current's.
  current.policies["/r"] = policyWith([](OnboardingPolicy& p) { p.safety.deleteRemote = true; });
  // Begins as the draft and then undoes what setup may not decide: rewriteHistory is false in the
  // draft but absent in current, and deleteRemote is set only in current.
  OnboardingPolicy expected = finish.policies.value("/r");
  expected.safety.rewriteHistory = std::nullopt;
  expected.safety.deleteRemote = true;
  EXPECT_EQ(finish.merging(current).policies.value("/r"), expected);
}

TEST(OnboardingFinishMergeTest, ADraftWithoutItsOwnPolicyOffersTheBasePolicy) {
  OnboardingSettings base("1", {});
  base.policies["/r"] = policyWith([](OnboardingPolicy& p) { p.guardedBranches = {"trunk"}; });
  OnboardingFinish finish = finishFrom(base);
  // No draft policy is stored for /r, so the base's value, "trunk", is what setup offers for the
  // owned field.
  finish.selected = {repoAt("/r")};
  finish.ownedFields = {F::guardedBranches("/r")};
  // Current has no policy: the default's patterns differ from the base's.
  EXPECT_EQ(conflictOf(finish, OnboardingSettings("1", {})), QList<F>{F::guardedBranches("/r")});
  OnboardingSettings current("1", {});
  current.policies["/r"] = base.policies["/r"];
  // Here current equals the base, so the offered "trunk" goes through.
  EXPECT_EQ(finish.merging(current).policies.value("/r").guardedBranches, QStringList{"trunk"});
}

TEST(OnboardingFinishMergeTest, ExclusionsNeverUndoAChangeMadeElsewhere) {
  OnboardingSettings base("1", {});
  // With the exclusions requested below, this sets up four outcomes. /w/kept stays excluded,
  // /w/new is added, and /w/watched and /w/now-watched are skipped because current watches them,
  // whether or not the base excluded them.
  base.excludedRepositories = {"/w/kept", "/w/lifted", "/w/watched"};
  OnboardingSettings current("1", {"/w/watched", "/w/now-watched"});
  current.excludedRepositories = {"/w/kept"};
  OnboardingFinish finish = finishFrom(base);
  finish.exclusions = {"/w/kept", "/w/new", "/w/watched", "/w/now-watched"};

  const OnboardingSettings merged = finish.merging(current);
  EXPECT_EQ(merged.excludedRepositories, (QSet<QString>{"/w/kept", "/w/new"}));
  // An exclusion request does not remove a repository that is watched now.
  EXPECT_EQ(merged.existingRepositoryIDs, current.existingRepositoryIDs);

  // Excluded in base, lifted since, neither excluded nor watched now.
  finish.exclusions.insert("/w/lifted");
  // Someone else lifted this exclusion, and nothing in current shows that the repository is
  // watched, so the merge reports it and does not exclude it again.
  EXPECT_EQ(conflictOf(finish, current), QList<F>{F::exclusion("/w/lifted")});
}

TEST(OnboardingFinishMergeTest, ReportsEveryConflictAtOnceInOrder) {
  OnboardingSettings base("1", {});
  base.excludedRepositories = {"/z/ex", "/a/ex"};
  OnboardingSettings current("2", {"/w/watched"});
  // Excluded since setup began, not before. Selecting it would undo that newer choice, so the
  // selection itself becomes an exclusion conflict.
  current.excludedRepositories = {"/w/newly-excluded"};
  const OnboardingPolicy changed = policyWith([](OnboardingPolicy& p) {
    p.production = true;
    p.safety.pushTags = true;
  });
  current.policies["/w/c"] = changed;
  current.policies["/w/watched"] = changed;
  // An explicit false is not the absent value of the base, so with current at true all three
  // values of pushTags differ.
  const OnboardingPolicy draft = policyWith([](OnboardingPolicy& p) { p.safety.pushTags = false; });

  OnboardingFinish finish = finishFrom(base);
  // Conflicts follow this order of selection, not the alphabet: /w/watched comes before /w/c.
  // /w/ok has none and must not appear.
  finish.selected = {repoAt("/w/watched"), repoAt("/w/c"), repoAt("/w/newly-excluded"), repoAt("/w/ok")};
  finish.policies["/w/c"] = draft;
  finish.policies["/w/watched"] = draft;
  // These come after the repositories' conflicts and are sorted, so /a/ex precedes /z/ex.
  finish.exclusions = {"/z/ex", "/a/ex"};
  // For /w/watched only production is owned, so its changed pushTags goes unreported. The owned
  // cleanup switch of /w/newly-excluded has not changed in current and adds nothing.
  finish.ownedFields = {F::production("/w/watched"), F::production("/w/c"),
                        F::safety("/w/c", OnboardingSafetyField::PushTags),
                        F::safety("/w/newly-excluded", OnboardingSafetyField::Cleanup)};

  EXPECT_EQ(
      conflictOf(finish, current),
      QList<F>({F::production("/w/watched"), F::production("/w/c"),
                F::safety("/w/c", OnboardingSafetyField::PushTags),
                F::exclusion("/w/newly-excluded"), F::exclusion("/a/ex"), F::exclusion("/z/ex")}));
}

TEST(OnboardingFinishMergeTest, WatchesEachNewFolderOnceUnderAnySpelling) {
  testing::TempFolder folder;
  ASSERT_TRUE(QDir().mkpath(folder.filePath("real/a")));
  ASSERT_TRUE(QDir().mkpath(folder.filePath("real/b")));
  // The target is relative, so it resolves next to the link: link/a and real/a are the same folder
  // under two spellings.
  ASSERT_EQ(::symlink("real", QFile::encodeName(folder.filePath("link")).constData()), 0);
  const QString real = folder.filePath("real");

  OnboardingSettings current("1", {});
  current.watchedFolders = {real + "/a"};
  OnboardingFinish finish = finishFrom(OnboardingSettings("1", {}));
  finish.selected = {
      OnboardingRepository{"/ra", folder.filePath("link/a/"), "a"},  // watched already
      OnboardingRepository{"/rb", folder.filePath("link/b"), "b"},
      OnboardingRepository{"/rb2", real + "/a/../b/.", "b2"},  // the folder of /rb again
  };
  // One parent is written through the link, one lies inside it, and one does not exist. The
  // missing folder is still watched, and each entry keeps the spelling it was given.
  finish.parentFolders = {folder.filePath("link/./"), real + "/b", folder.filePath("gone")};

  // The parent folder finds b, in either spelling; real/b, watched itself,
  // is walked deeper than through it.
  const QStringList watched{real + "/a", folder.filePath("link/./"), real + "/b",
                            folder.filePath("gone")};
  // The entry for real/a stays although the new parent covers it: folders watched before are kept,
  // and coverage only limits what is added.
  EXPECT_EQ(finish.merging(current).watchedFolders, watched);

  // Parent folders are watched also when no repository is chosen.
  finish.selected.clear();
  EXPECT_EQ(finish.merging(current).watchedFolders, watched);
  // Both parents name the same folder, so just the first spelling is added.
  finish.parentFolders = {real + "/b", folder.filePath("link/b/")};
  EXPECT_EQ(finish.merging(current).watchedFolders, QStringList({real + "/a", real + "/b"}));
}

TEST(OnboardingFinishMergeTest, WatchesNoFolderThatAWatchedOrParentFolderFindsAllOf) {
  testing::TempFolder folder;
  // Creates the folder and returns its path, so that the merge can resolve it on disk.
  const auto at = [&](const QString& relative) {
    EXPECT_TRUE(QDir().mkpath(folder.filePath(relative)));
    return folder.filePath(relative);
  };
  const QString ws = at("ws"), ws3 = at("ws3"), n1 = at("ws3/n1"), n2 = at("ws3/n2");
  const QString sub = at("ws3/sub"), inner = at("ws3/sub/inner");
  // Both lie under ws3 but out of its walk: one is below a hidden folder, the other seven levels
  // down (sub, 1, 2, 3, 4, 5, deep).
  const QString hidden = at("ws3/.hidden/h"), deep = at("ws3/sub/1/2/3/4/5/deep");
  // Creating nested creates outer along with it, so outer needs only its path.
  const QString nested = at("lone/outer/nested"), outer = folder.filePath("lone/outer");
  const QString watchedInner = at("ws/x"), watchedDeep = at("ws/a/b/c");

  OnboardingSettings current("1", {});
  // This folder is watched in each case, so it comes first in each expected list.
  current.watchedFolders = {ws};
  struct Case {
    const char* what;
    QStringList parents;
    QStringList repositories;
    // What must follow the folder already watched, in this order: chosen repositories first, then
    // parent folders.
    QStringList added;
  };
  // The nested repository is listed before the one around it, so the merge has to look at the
  // whole selection before it drops a folder. A parent folder, by contrast, is added even inside
  // another parent or a watched folder; only the same folder again is left out.
  const QList<Case> cases{
      {"chosen repositories of a parent folder", {ws3}, {n1, n2}, {ws3}},
      {"what the parent's walk does not reach", {ws3}, {n1, hidden, deep}, {hidden, deep, ws3}},
      {"a repository inside another", {}, {nested, outer}, {outer}},
      {"a repository a watched folder finds", {}, {watchedInner + "/r"}, {}},
      {"no parent folder", {}, {n1, n2}, {n1, n2}},
      // Watching a parent folder finds what is made in it later, six levels
      // deep; from a folder above it, fewer levels below it are walked.
      {"a parent folder inside another", {sub, ws3}, {inner}, {sub, ws3}},
      {"a parent folder inside a watched folder", {watchedDeep}, {watchedDeep + "/r"}, {watchedDeep}},
      {"a watched folder again", {ws + "/./"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OnboardingFinish finish = finishFrom(OnboardingSettings("1", {}));
    for (const QString& path : c.repositories) {
      // The id is not the folder, so an id that strayed into the watched folders would break the
      // comparison.
      finish.selected.append(OnboardingRepository{path + "-id", path, "r"});
    }
    finish.parentFolders = c.parents;
    EXPECT_EQ(finish.merging(current).watchedFolders, QStringList{ws} + c.added);
  }
}

}  // namespace
}  // namespace orvane
