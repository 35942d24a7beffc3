// The setup host over the running application: the built engine and real
// repositories, or the engine stand-in where a search must hang.

#include "app/ui/setup/live_onboarding_host.h"

#include <gtest/gtest.h>

#include <QDir>

#include "app/core/configuration/configuration_store.h"

#include "app/ui/model/app_model.h"
#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"
#include "tests/app/ui/setup/live_onboarding_workspace.h"

namespace orvane {
namespace {

using testing::everythingRead;
using testing::messageOf;
using testing::ModelHarness;
using testing::modelOver;
using testing::rootOf;
using testing::rowOf;
using testing::setOf;
using Intent = OnboardingSelectionIntent;

/// Waits, with the tests' patience: engine runs on a busy machine take their time.
bool settleSetup(const std::function<bool()>& done, const std::string& what = "the setup to move on") {
  // The result of the wait is handed back rather than asserted, so a caller has to check it itself
  // to stop at a wait that ran out.
  return testing::waitUntil(done, what);
}

/// Chooses `folders` in the folder panel the host opens.
void search(OnboardingCoordinator& host, ModelHarness& harness, const QStringList& folders) {
  // The presenter keeps the choices of earlier searches, and one test searches from two hosts over
  // the same presenter. Counting first shows that this call asked anew, so the last choice is the
  // one to answer.
  const qsizetype before = harness.presenter->folderChoices.size();
  host.chooseFolders();
  ASSERT_EQ(harness.presenter->folderChoices.size(), before + 1);
  harness.presenter->folderChoices.last()(folders);
}

// Inside orvane a plain testing names orvane::testing, so the GoogleTest base needs its leading
// colons. The workspace supplies world, harness and paths, and each test gets a new fixture
// object.
class LiveOnboardingTest : public ::testing::Test, protected testing::SetupWorkspace {};

// Two setups run over one model and one file. The first writes a known state; the second starts
// from it, meets a conflicting change, is held back, and saves once both sides agree.
TEST_F(LiveOnboardingTest, ASetupSavesExactlyWhatWasChosenAndASecondOneMergesWithChangesMadeMeanwhile) {
  std::unique_ptr<AppModel> model = modelOver(world, harness);
  const QString projects = world.path("projects"), clients = world.path("clients");
  const QString a1 = paths["a1"], a2 = paths["a2"], b1 = paths["b1"], b2 = paths["b2"];
  {
    // The inner scope ends the first host, and the draft reference into it, before the second
    // setup is made. The model is declared outside, so it outlives both hosts.
    std::unique_ptr<OnboardingCoordinator> host = makeLiveOnboarding(*model, *harness.presenter);
    search(*host, harness, {projects, clients});
    ASSERT_TRUE(settleSetup([&] { return everythingRead(host->draft()); })) << "the reads never ended";
    const OnboardingDraft& draft = host->draft();
    ASSERT_EQ(draft.repositories().size(), 4);
    for (const OnboardingRoot& root : draft.roots()) {
      EXPECT_EQ(root.status, OnboardingSearchStatus::Complete) << root.path.toStdString();
    }
    ASSERT_TRUE(rowOf(draft, a1));
    EXPECT_EQ(rowOf(draft, a1)->check, OnboardingCheckStatus::Complete)
        << rowOf(draft, a1)->error.value_or("").toStdString();
    EXPECT_EQ(rowOf(draft, a1)->inspection->waitingCount(), 1);

    // Leaving out a2 and b2 has to end as two exclusions. With clients not watched for new
    // repositories, b1 needs an entry of its own, which is why the final list of watched folders
    // holds b1 beside projects.
    host->send(Intent::selectRepository(a2, false));
    host->send(Intent::selectRepository(b2, false));
    host->send(Intent::watchParent(rootOf(draft, clients), false));
    host->send(OnboardingSafetyIntent::customize(b1, {.pushTags = true}));
    host->send(OnboardingSafetyIntent::production(a1, true));
    host->send(OnboardingSafetyIntent::guardedBranches(a1, {"main", "release/*"}));
    host->finish();
    // Waits for the phase to leave Saving, not for Saved: a save that is turned down goes back to
    // Editing, and the next line can then show its message instead of a timeout. It relies on
    // finish() having entered Saving before it returns.
    ASSERT_TRUE(settleSetup([&] { return draft.phase() != OnboardingPhase::Saving; }));
    ASSERT_EQ(draft.phase(), OnboardingPhase::Saved) << messageOf(draft).toStdString();
  }

  // The window test makes the same choices by clicks and ends in this same check, so a change to
  // the choices above has to be made there too.
  testing::expectFirstSetupSaved(*this);
  SafetySettings tags;
  tags.pushTags = true;
  // The second host is made from the model, so the model's own work after the first save has to
  // end before that host is created.
  ASSERT_TRUE(settleSetup([&] { return !model->isBusy(); }));

  // A second setup of the clients' folder adds b2, while the settings
  // change elsewhere: a new interval, and another publishing choice for b2.
  std::unique_ptr<OnboardingCoordinator> host = makeLiveOnboarding(*model, *harness.presenter);
  const OnboardingDraft& draft = host->draft();
  search(*host, harness, {clients});
  ASSERT_TRUE(settleSetup([&] { return everythingRead(draft); })) << "the reads never ended";
  ASSERT_TRUE(rowOf(draft, b1) && rowOf(draft, b2));
  EXPECT_TRUE(rowOf(draft, b1)->alreadyWatching);
  EXPECT_FALSE(draft.selectedIDs().contains(b2));  // left out last time
  host->send(Intent::selectRepository(b2, true));
  host->send(OnboardingSafetyIntent::production(b2, true));
  // Off is the half of the conflict that setup brings. The production mark set just before has no
  // counterpart on the other side.
  host->send(OnboardingSafetyIntent::customize(b2, {.publish = PublishPolicy::Off}));

  // Both changes go through the model after the host was made, so the host's starting point is now
  // out of date. The interval is nothing these choices touch and merges quietly; publish for b2
  // collides with the Off chosen above.
  model->setInterval(120);
  SafetySettings always;
  always.publish = PublishPolicy::Always;
  model->setSafety(always, b2);
  // The other side's changes must be finished before finish(), or the save might not meet them and
  // there would be no conflict to see.
  ASSERT_TRUE(settleSetup([&] { return !model->isBusy(); }));
  host->finish();
  ASSERT_TRUE(settleSetup([&] { return draft.phase() != OnboardingPhase::Saving; }));
  // b2 started with no publishing choice; setup now says Off and the model says Always. Neither
  // side wins on its own, so the draft returns to Editing.
  ASSERT_EQ(draft.phase(), OnboardingPhase::Editing);
  EXPECT_TRUE(messageOf(draft).contains("the new branches setting of b2"))
      << messageOf(draft).toStdString();
  // A save held back writes none of its choices: b2 is still excluded in the file, although setup
  // has selected it.
  EXPECT_TRUE(ConfigurationStore(world.configPath).load().excludedRepos.contains(b2));

  // Agreeing with the other side's choice resolves it; its edits stay.
  host->send(OnboardingSafetyIntent::customize(b2, {.publish = PublishPolicy::Always}));
  host->finish();
  ASSERT_TRUE(settleSetup([&] { return draft.phase() != OnboardingPhase::Saving; }));
  ASSERT_EQ(draft.phase(), OnboardingPhase::Saved) << messageOf(draft).toStdString();
  const Configuration merged = ConfigurationStore(world.configPath).load();
  EXPECT_EQ(merged.intervalSeconds, 120);
  // The whole override is compared: b2 carries the publish choice and nothing else, while b1 keeps
  // the pushTags given by the first setup, which the second never touched.
  EXPECT_EQ(merged.repoSafety.value(b2), always);
  EXPECT_EQ(merged.repoSafety.value(b1), tags);
  EXPECT_EQ(setOf(merged.productionRepos), (QSet<QString>{a1, b2}));
  EXPECT_FALSE(merged.excludedRepos.contains(b2));
  // clients is watched now and finds b2; the entry of b1 made before stays.
  EXPECT_EQ(merged.watchedFolders, QStringList({b1, projects, clients}));
  ASSERT_TRUE(settleSetup([&] { return !model->isBusy(); }));
  // The model must hold the merged settings as well; if it kept its older copy, its next change
  // could start from stale values.
  EXPECT_EQ(model->configuration(), ConfigurationStore(world.configPath).load());
  EXPECT_TRUE(world.client().scan().errors.isEmpty());
}

// Settings keyed by a trailing slash or by a linked worktree's path must be matched to the
// repository they name. Comparing keys as text would miss them and leave two entries for one
// repository.
TEST_F(LiveOnboardingTest, EntriesSpelledAnotherWayAreTheRepositoryTheyNameAndASaveLeavesOneKeyEach) {
  const QString a1 = paths["a1"], a2 = paths["a2"];
  const QString linked = world.path("elsewhere/a2-linked");
  // The linked worktree belongs to a2 but lies outside projects, so only resolving the path, not
  // looking at its text, leads from it to a2.
  world.git(a2, {"worktree", "add", "-q", linked, "-b", "side"});
  // Written by hand: a trailing "/" and a linked worktree's path.
  SafetySettings tags, rebase, always;
  tags.pushTags = true;
  rebase.pullRebase = true;
  always.publish = PublishPolicy::Always;
  // The first list is the watched folders, empty here, and the second the production repositories.
  // Both repositories are known to the file by their odd spellings alone.
  Configuration handwritten({}, {a1 + "/", linked}, 60);
  handwritten.repoSafety = {{a1 + "/", tags}, {linked, rebase}};
  world.save(handwritten);
  std::unique_ptr<AppModel> model = modelOver(world, harness);
  ASSERT_EQ(model->errorMessage(), std::nullopt);

  std::unique_ptr<OnboardingCoordinator> host = makeLiveOnboarding(*model, *harness.presenter);
  const OnboardingDraft& draft = host->draft();
  search(*host, harness, {world.path("projects")});
  ASSERT_TRUE(settleSetup([&] { return everythingRead(draft); })) << "the reads never ended";
  ASSERT_TRUE(rowOf(draft, a1) && rowOf(draft, a2));
  // Setup starts from what the engine applies to them.
  EXPECT_EQ(draft.effectiveSafety(a1).pushTags, true);
  EXPECT_EQ(draft.effectiveSafety(a2).pullRebase, true);
  EXPECT_TRUE(draft.policies().value(a1).production);
  EXPECT_TRUE(draft.policies().value(a2).production);

  // This replaces each override whole instead of adding to it: pushTags of a1 and pullRebase of a2
  // are not named here, so they are dropped, as the saved map shows at the end.
  host->send(OnboardingSafetyIntent::applyToSelected({.publish = PublishPolicy::Off}));
  host->send(OnboardingSafetyIntent::production(a2, false));
  // Meanwhile the settings window changes a1 under the key as it is spelled.
  SafetySettings tagsAlways = tags;
  // pushTags stays as it was, so publish is the one setting the other side changes. That keeps the
  // conflict below to a single setting.
  tagsAlways.publish = PublishPolicy::Always;
  model->setSafety(tagsAlways, a1 + "/");
  // Checking the settings is tracked apart from being busy, so both have to end before the save.
  ASSERT_TRUE(settleSetup([&] { return !model->isBusy() && !model->isCheckingSettings(); }));
  host->finish();
  ASSERT_TRUE(settleSetup([&] { return draft.phase() != OnboardingPhase::Saving; }));
  // For a1, publish began unset, became Always in the file and Off in setup: a conflict. pushTags
  // began on, is still on in the file and was dropped by setup alone, so setup's choice stands
  // without a question.
  ASSERT_EQ(draft.phase(), OnboardingPhase::Editing);
  EXPECT_TRUE(messageOf(draft).contains("the new branches setting of a1")) << messageOf(draft).toStdString();
  // Still the two handwritten keys: the save held back has not put a plain a1 key beside the one
  // with the slash.
  EXPECT_EQ(ConfigurationStore(world.configPath).load().repoSafety.size(), 2);

  host->send(OnboardingSafetyIntent::customize(a1, {.publish = PublishPolicy::Always}));
  host->finish();
  ASSERT_TRUE(settleSetup([&] { return draft.phase() != OnboardingPhase::Saving; }));
  ASSERT_EQ(draft.phase(), OnboardingPhase::Saved) << messageOf(draft).toStdString();
  const Configuration saved = ConfigurationStore(world.configPath).load();
  SafetySettings off;
  off.publish = PublishPolicy::Off;
  // Each override now sits under the repository's own path. The slash and worktree keys are gone,
  // and with them pushTags and pullRebase.
  EXPECT_EQ(saved.repoSafety, (QMap<QString, SafetySettings>{{a1, always}, {a2, off}}));
  // The entry of a1 keeps its handwritten slash, since setup changed nothing about it. The one for
  // a2, spelled as the worktree, is removed because production was switched off for a2.
  EXPECT_EQ(saved.productionRepos, QStringList{a1 + "/"});
  // The engine runs over the file, and reads it so.
  const ScanReport scan = world.client().scan();
  EXPECT_TRUE(scan.errors.isEmpty());
  for (const Repository& row : scan.repositories) {
    SCOPED_TRACE(row.path.toStdString());
    // The checks go by repoPath while the trace prints path, so a row for a worktree would be
    // judged by the repository it belongs to.
    EXPECT_EQ(row.production, row.repoPath == a1);
    ASSERT_TRUE(row.safety);
    EXPECT_EQ(row.safety->publish, row.repoPath == a1 ? PublishPolicy::Always : PublishPolicy::Off);
  }
}

TEST_F(LiveOnboardingTest, ChoosingARepositoryExcludedUnderAnotherSpellingLiftsTheExclusion) {
  const QString b1 = paths["b1"], b2 = paths["b2"];
  // With clients watched and only b1 excluded, the two repositories start in different states: b2
  // is watched already, b1 is not.
  Configuration handwritten({world.path("clients")}, {}, 60);
  handwritten.excludedRepos = {b1 + "/"};
  world.save(handwritten);
  std::unique_ptr<AppModel> model = modelOver(world, harness);
  std::unique_ptr<OnboardingCoordinator> host = makeLiveOnboarding(*model, *harness.presenter);
  const OnboardingDraft& draft = host->draft();
  search(*host, harness, {world.path("clients")});
  ASSERT_TRUE(settleSetup([&] { return everythingRead(draft); })) << "the reads never ended";
  // The engine leaves b1 out, and setup offers it as left out.
  ASSERT_TRUE(rowOf(draft, b1) && rowOf(draft, b2));
  EXPECT_FALSE(rowOf(draft, b1)->alreadyWatching);
  EXPECT_TRUE(rowOf(draft, b2)->alreadyWatching);
  // Nothing is selected for two different reasons: b1 is left out, and b2 is watched already,
  // which does not count as a selection.
  EXPECT_TRUE(draft.selectedIDs().isEmpty());

  host->send(Intent::selectRepository(b1, true));
  host->finish();
  ASSERT_TRUE(settleSetup([&] { return draft.phase() != OnboardingPhase::Saving; }));
  ASSERT_EQ(draft.phase(), OnboardingPhase::Saved) << messageOf(draft).toStdString();
  // The count takes in b2, watched before, as well as b1, the only one selected in this setup.
  EXPECT_EQ(host->savedRepositoryCount(), 2);
  EXPECT_TRUE(ConfigurationStore(world.configPath).load().excludedRepos.isEmpty());
  EXPECT_EQ(testing::scannedRepositories(world), (QSet<QString>{b1, b2}));
  ASSERT_TRUE(settleSetup([&] { return !model->isBusy(); }));
}

// The fault in the file concerns b1 while setup changes only a1. The save must still be turned
// down, because the engine judges the settings as a whole.
TEST_F(LiveOnboardingTest, ASaveTheEngineWouldRefuseIsNotReportedSaved) {
  const QString a1 = paths["a1"];
  SafetySettings tags;
  tags.pushTags = true;
  // Two overrides of b1 already: every engine run is refused.
  Configuration broken({}, {}, 60);
  broken.repoSafety = {{paths["b1"], tags}, {paths["b1"] + "/", tags}};
  world.save(broken);
  std::unique_ptr<AppModel> model = modelOver(world, harness);
  std::unique_ptr<OnboardingCoordinator> host = makeLiveOnboarding(*model, *harness.presenter);
  const OnboardingDraft& draft = host->draft();
  search(*host, harness, {world.path("projects")});
  ASSERT_TRUE(settleSetup([&] { return everythingRead(draft); })) << "the reads never ended";
  host->send(OnboardingSafetyIntent::production(a1, true));
  host->finish();
  ASSERT_TRUE(settleSetup([&] { return draft.phase() != OnboardingPhase::Saving; }));
  ASSERT_EQ(draft.phase(), OnboardingPhase::Editing);
  EXPECT_EQ(messageOf(draft),
            "orvane-engine would refuse these settings: duplicate overrides for the same repository");
  // The file ends as it began, without the production mark for a1 and with both b1 entries in
  // place.
  EXPECT_EQ(ConfigurationStore(world.configPath).load(), broken);
}

TEST_F(LiveOnboardingTest, SettingUpLaterSavesTheRepositoriesLeftOut) {
  std::unique_ptr<AppModel> model = modelOver(world, harness);
  std::unique_ptr<OnboardingCoordinator> host = makeLiveOnboarding(*model, *harness.presenter);
  const OnboardingDraft& draft = host->draft();
  search(*host, harness, {world.path("projects")});
  ASSERT_TRUE(settleSetup([&] { return everythingRead(draft); })) << "the reads never ended";
  host->send(Intent::selectRepository(paths["a1"], false));
  host->send(Intent::selectRepository(paths["a2"], false));
  // Finishing with nothing selected is still a save: what it records is the refusal of each find.
  host->finish();
  ASSERT_TRUE(settleSetup([&] { return draft.phase() != OnboardingPhase::Saving; }));
  ASSERT_EQ(draft.phase(), OnboardingPhase::Saved) << messageOf(draft).toStdString();
  const Configuration saved = ConfigurationStore(world.configPath).load();
  EXPECT_EQ(setOf(saved.excludedRepos), (QSet<QString>{paths["a1"], paths["a2"]}));
  // With each find left out, projects is not entered as a watched folder either.
  EXPECT_TRUE(saved.watchedFolders.isEmpty());

  // The next setup offers them as left out.
  ASSERT_TRUE(settleSetup([&] { return !model->isBusy(); }));
  std::unique_ptr<OnboardingCoordinator> again = makeLiveOnboarding(*model, *harness.presenter);
  search(*again, harness, {world.path("projects")});
  ASSERT_TRUE(settleSetup([&] { return everythingRead(again->draft()); })) << "the reads never ended";
  // A new find starts out selected, so an empty selection shows that the saved exclusions were
  // read back.
  EXPECT_TRUE(again->draft().selectedIDs().isEmpty());
}

// The findings must follow the draft's settings before anything is saved, so changing a policy in
// setup has to lead to a new check.
TEST_F(LiveOnboardingTest, InspectsUnderTheSettingsTheSetupWouldSave) {
  const QString a1 = paths["a1"];
  // done is merged and pushed: a branch to clean up.
  world.git(a1, {"branch", "done", "origin/main"});
  world.git(a1, {"push", "-q", "-u", "origin", "done"});
  // This branch has no upstream. It makes the waiting count unknown, and it gives the second check
  // a finding that must survive the change of policy.
  world.git(a1, {"branch", "unpublished"});
  std::unique_ptr<AppModel> model = modelOver(world, harness);
  std::unique_ptr<OnboardingCoordinator> host = makeLiveOnboarding(*model, *harness.presenter);
  const OnboardingDraft& draft = host->draft();
  search(*host, harness, {world.path("projects")});
  ASSERT_TRUE(settleSetup([&] { return everythingRead(draft); })) << "the reads never ended";
  // The row is looked up on each call because a new check brings new findings. Call it only while
  // the row has an inspection, since that is dereferenced unchecked.
  const auto findingIDs = [&] {
    QStringList ids;
    for (const OnboardingFinding& finding : rowOf(draft, a1)->inspection->findings) ids.append(finding.id);
    return ids;
  };
  ASSERT_EQ(rowOf(draft, a1)->check, OnboardingCheckStatus::Complete)
      << rowOf(draft, a1)->error.value_or("").toStdString();
  // What waits on a branch never published is on no remote to count against.
  EXPECT_EQ(rowOf(draft, a1)->inspection->waitingCount(), std::nullopt);
  EXPECT_TRUE(findingIDs().contains("cleanup:done")) << findingIDs().join(", ").toStdString();

  host->send(OnboardingSafetyIntent::customize(a1, {.cleanup = CleanupPolicy::Off}));
  // The row must be Checking as soon as send() returns. Otherwise the wait below could pass at
  // once on the old inspection.
  EXPECT_EQ(rowOf(draft, a1)->check, OnboardingCheckStatus::Checking);
  ASSERT_TRUE(settleSetup([&] { return everythingRead(draft); })) << "the check never ended";
  ASSERT_EQ(rowOf(draft, a1)->check, OnboardingCheckStatus::Complete);
  EXPECT_FALSE(findingIDs().contains("cleanup:done")) << findingIDs().join(", ").toStdString();
  // The finding that remains shows that the second check really read the repository and did not
  // merely come back empty.
  EXPECT_TRUE(findingIDs().contains("noUpstream:unpublished")) << findingIDs().join(", ").toStdString();
}

TEST(LiveOnboardingStopTest, StoppingOrClosingWhileASearchRunsLeavesNoEngineAndNoFolder) {
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing" : "stopping");
    ModelHarness harness;
    harness.engine.reply("found", R"({"repository":{"path":"/w/a","repo_path":"/w/a","name":"a"}})" "\n");
    // The discover run prints its one find and then hangs, so the search is certain to be still
    // running when it is stopped or closed.
    harness.engine.steps("discover", "out found\nhang\nwait\n");
    AppModel& model = harness.start();
    ASSERT_TRUE(harness.settle());
    std::unique_ptr<OnboardingCoordinator> host = makeLiveOnboarding(model, *harness.presenter);
    search(*host, harness, {"/w"});
    // The find proves that an engine process has started. Without this wait the check of the
    // processes could pass on an empty list.
    ASSERT_TRUE(settleSetup([&] { return rowOf(host->draft(), "/w/a"); })) << "the find never came";

    if (closing) {
      host->close();
      // The host is gone from here on, so the checks after the branch may use only the harness.
      host.reset();
    } else {
      host->send(Intent::stopSearch(host->draft().roots()[0].id));
      // Stopping takes effect at once, without a wait, and the root counts as Partial because its
      // search did not run to the end.
      EXPECT_EQ(host->draft().roots()[0].status, OnboardingSearchStatus::Partial);
    }
    EXPECT_TRUE(settleSetup([&] {
      for (qint64 pid : harness.engine.processes()) {
        if (!testing::processGone(pid)) return false;
      }
      return true;
    })) << "an engine process stayed";
    // The folder is polled as well, since its removal need not coincide with the end of the
    // process.
    EXPECT_TRUE(settleSetup([&] { return QDir(harness.engine.temporaryFolder).isEmpty(); }))
        << "a temporary configuration stayed";
  }
}

}  // namespace
}  // namespace orvane
