// A whole setup clicked and typed through the setup window, over the
// running application and the built engine, down to config.json.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "app/core/configuration/configuration_store.h"
#include "app/platform/tray_icon.h"
#include "app/ui/menu/action_confirmation.h"
#include "app/ui/application/orvane_app.h"
#include "app/ui/setup/live_onboarding_host.h"
#include "app/ui/setup/onboarding_window.h"
#include "app/ui/setup/setup_assistant.h"
#include "app/ui/setup/setup_widgets.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/setup/live_onboarding_workspace.h"
#include "tests/app/ui/setup/setup_view_checks.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using Step = OnboardingCoordinator::Step;
using testing::click;
using testing::shownTexts;
using testing::waitUntil;

/// The window each confirmation sheet shown while it lives was shown over.
class ShownSheets : public QObject {
 public:
  ShownSheets() { qApp->installEventFilter(this); }
  ~ShownSheets() override { qApp->removeEventFilter(this); }
  QList<QWidget*> over;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* sheet = qobject_cast<ActionConfirmation*>(watched);
    if (sheet && event->type() == QEvent::Show) {
      over.append(sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr);
    }
    return false;
  }
};

class LiveOnboardingWindowTest : public ::testing::Test, protected testing::SetupWorkspace {
 protected:
  QWidget* step() const { return window->currentStep(); }
  /// The running application over the built engine and this workspace.
  std::unique_ptr<OrvaneApp> application() {
    return std::make_unique<OrvaneApp>(
        AppModelServices{world.client(), ConfigurationStore(world.configPath), harness.agreement,
                         harness.resourcesFolder, nullptr, harness.presenter,
                         std::make_unique<testing::ManualTimer>()},
        std::make_unique<NullTrayIcon>(true), [] {});
  }
  /// The setup the running application opens over `handwritten`, once its window shows.
  OnboardingCoordinator& openSetup(const Configuration& handwritten) {
    world.save(handwritten);
    app = application();
    assistant = std::make_unique<SetupAssistant>(*app, harness.presenter);
    waitUntil([&] { return assistant->window(); }, "the setup window");
    return *assistant->coordinator();
  }
  QWidget* assistantStep() const { return assistant->window()->currentStep(); }
  /// Confirms the sheet shown over the setup window, once it shows.
  void confirmSheet() const {
    ActionConfirmation* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      sheet = testing::visibleChild<ActionConfirmation>(assistant->window(), "actionConfirmation");
      return sheet != nullptr;
    }, "the sheet over the setup window"));
    click(control(sheet, "confirm"));
  }
  template <typename T = QAbstractButton>
  T* control(const QWidget* in, const QString& name) const {
    T* found = testing::visibleChild<T>(in, name);
    EXPECT_NE(found, nullptr) << "no " << name.toStdString();
    return found;
  }
  /// The shown widget named `name` on the step shown now whose `label`
  /// reads `text`.
  QWidget* entry(const QString& name, const QString& label, const QString& text) const {
    for (QWidget* shown : testing::shownChildren<QWidget>(*step(), name)) {
      if (shownTexts(*shown, label) == QStringList{text}) return shown;
    }
    ADD_FAILURE() << "no " << name.toStdString() << " showing " << text.toStdString();
    return nullptr;
  }
  void untick(const QString& repository) {
    QWidget* row = entry("editableRow", "rowName", repository);
    ASSERT_NE(row, nullptr);
    click(row->findChild<QCheckBox*>("watchRepository"));
  }
  /// Adds a worktree of `repository` for each of `names` and removes its folder.
  void removedWorktrees(const QString& repository, const QStringList& names) {
    for (const QString& worktree : names) {
      world.git(repository, {"worktree", "add", "-q", "-b", worktree, world.path(worktree)});
      ASSERT_TRUE(QDir(world.path(worktree)).removeRecursively());
    }
  }
  /// Sets up the projects folder, asks for the review of each of the
  /// `missingEach` missing worktrees of each of `repositories` and saves,
  /// leaving the done step on show.
  void saveWithAPruneOfEachMissingWorktree(const QStringList& repositories,
                                           qsizetype missingEach = 1) {
    OnboardingCoordinator& setup = openSetup(Configuration({}, {}, 60));
    const OnboardingDraft& draft = setup.draft();
    setup.chooseFolders();
    harness.presenter->folderChoices.last()(QStringList{world.path("projects")});
    ASSERT_TRUE(waitUntil([&] { return testing::everythingRead(draft); }, "the search and checks"));
    for (const QString& repository : repositories) {
      const OnboardingRow* row = testing::rowOf(draft, repository);
      ASSERT_TRUE(row && row->inspection);
      // The review of each, asked for as its finding row does: once the host says it is available.
      QList<OnboardingFinding> missing;
      for (const OnboardingFinding& finding : row->inspection->findings) {
        if (finding.kind == OnboardingFindingKind::MissingWorktree) missing.append(finding);
      }
      ASSERT_EQ(missing.size(), missingEach);
      for (const OnboardingFinding& finding : missing) {
        const std::optional<OnboardingReview> review =
            OnboardingProblemState(draft, *testing::rowOf(draft, repository), finding).review;
        ASSERT_TRUE(review.has_value());
        setup.requestReviewAvailability(*review);
        ASSERT_TRUE(waitUntil([&] {
          return OnboardingReviewStatus::current(setup.reviewStatuses(), *review, draft).has_value();
        }, "the review's availability"));
        setup.send(OnboardingProblemIntent::queueReview(repository, finding.id));
      }
    }
    ASSERT_EQ(draft.reviews().size(), missingEach * repositories.size());

    setup.showStep(Step::Done);
    click(control(assistantStep(), "finish"));
    ASSERT_TRUE(waitUntil([&] { return draft.phase() != OnboardingPhase::Saving; }, "the save"));
    ASSERT_EQ(draft.phase(), OnboardingPhase::Saved) << testing::messageOf(draft).toStdString();
  }
  /// The findings the done step counts as needing attention.
  int attention() const {
    return shownTexts(*assistantStep(), "attentionSummary").value(0).section(' ', 0, 0).toInt();
  }

  std::unique_ptr<OnboardingCoordinator> host;
  std::unique_ptr<OnboardingWindow> window;
  std::unique_ptr<OrvaneApp> app;
  std::unique_ptr<SetupAssistant> assistant;  // goes before the application
};

TEST_F(LiveOnboardingWindowTest, ASetupClickedThroughTheScreensSavesWhatWasChosen) {
  std::unique_ptr<AppModel> model = testing::modelOver(world, harness);
  host = makeLiveOnboarding(*model, *harness.presenter);
  window = std::make_unique<OnboardingWindow>(*host);
  testing::layOut(*window, {760, 600});
  const QString projects = world.path("projects"), clients = world.path("clients");

  // Find: both folders, searched and checked by the engine.
  click(control(step(), "addFolders"));
  ASSERT_EQ(harness.presenter->folderChoices.size(), 1);
  harness.presenter->folderChoices.last()(QStringList{projects, clients});
  waitUntil([&] { return testing::everythingRead(host->draft()); }, "the searches and checks");
  waitUntil([&] { return shownTexts(*step(), "rowName").size() == 4; }, "the four finds on screen");
  EXPECT_EQ(shownTexts(*step(), "foundCount"), QStringList{"4 found"});
  QTest::keyClick(control<QLineEdit>(step(), "filterField"), Qt::Key_Return);
  ASSERT_EQ(host->step(), Step::Choose);

  // Choose: leave out a2 and b2, and do not watch clients for new ones.
  waitUntil([&] { return shownTexts(*step(), "rowName").size() == 4; }, "the choose list");
  untick("a2");
  untick("b2");
  waitUntil([&] { return shownTexts(*step(), "selectedCount") == QStringList{"2 selected"}; },
            "the count of the two chosen");
  click(step()->findChild<setup::DisclosureGroup*>("searchFolders")->toggle());
  QWidget* clientsCard = entry("sourceCard", "sourcePath", clients);
  ASSERT_NE(clientsCard, nullptr);
  click(control<QCheckBox>(clientsCard, "watchParent"));
  click(control(step(), "next"));
  ASSERT_EQ(host->step(), Step::Safety);

  // Safety: a1 is production with guarded branches, b1 pushes its tags.
  QWidget* a1 = entry("safetyCard", "repositoryName", "a1");
  QWidget* b1 = entry("safetyCard", "repositoryName", "b1");
  ASSERT_TRUE(a1 && b1);
  click(control<QCheckBox>(a1, "production"));
  click(control(a1, "customize"));
  auto* patterns = control<QLineEdit>(a1, "guardedBranchesText");
  ASSERT_NE(patterns, nullptr);
  patterns->selectAll();
  QTest::keyClicks(patterns, "main, release/*");
  click(control(a1, "applyGuardedBranches"));
  click(control(b1, "customize"));
  testing::choose(control<QComboBox>(b1, "pushTagsPicker"), "On");
  EXPECT_EQ(shownTexts(*b1, "safetySummarySecond").value(0).contains("Tags: On"), true);
  click(control(step(), "next"));
  ASSERT_EQ(host->step(), Step::Findings);

  // Findings: one box for each of the two, and on.
  EXPECT_EQ(testing::shownChildren<QWidget>(*step(), "repositoryBox").size(), 2);
  QTest::keyClick(control<QWidget>(step(), "stepTitle"), Qt::Key_Return);
  ASSERT_EQ(host->step(), Step::Done);

  // Done: the two to be added, saved by "Finish".
  QStringList cards;
  for (QWidget* card : testing::shownChildren<QWidget>(*step(), "doneCard")) {
    cards += shownTexts(*card, "repositoryName");
  }
  cards.sort();  // in the order the two searches found them
  EXPECT_EQ(cards, (QStringList{"a1", "b1"}));
  click(control(step(), "finish"));
  waitUntil([&] { return host->draft().phase() != OnboardingPhase::Saving; }, "the save");
  ASSERT_EQ(host->draft().phase(), OnboardingPhase::Saved) << testing::messageOf(host->draft()).toStdString();
  EXPECT_EQ(shownTexts(*step(), "stepTitle"), QStringList{"You\u2019re ready"});
  EXPECT_EQ(shownTexts(*step(), "watchingCount"), QStringList{"Watching 2 repositories"});
  bool closed = false;
  QObject::connect(host.get(), &OnboardingCoordinator::closed, [&] { closed = true; });
  click(control(step(), "done"));
  EXPECT_TRUE(closed);
  EXPECT_FALSE(window->isVisible());

  waitUntil([&] { return !model->isBusy(); }, "the model's rescan");
  testing::expectFirstSetupSaved(*this);
}

TEST_F(LiveOnboardingWindowTest, WhatTheEngineWatchesIsWatchedAlreadyAndTheDoneStepCountsAllOfIt) {
  const QString projects = world.path("projects"), clients = world.path("clients");
  const QString a1 = paths["a1"], a2 = paths["a2"], b1 = paths["b1"], b2 = paths["b2"];
  // Written by hand: the order names a1 only, a2 is a new clone.
  Configuration handwritten({projects}, {}, 60);
  handwritten.repositoryOrder = {a1};
  OnboardingCoordinator& setup = openSetup(handwritten);
  const OnboardingDraft& draft = setup.draft();
  // Listed before any folder is searched: what the last scan shows.
  const auto watchedShown = [&] {
    QWidget* watching = testing::visibleChild<QWidget>(assistantStep(), "alreadyWatching");
    return watching ? shownTexts(*watching, "rowName") : QStringList();
  };
  ASSERT_TRUE(waitUntil([&] { return watchedShown() == QStringList({"a1", "a2"}); },
                        "the repositories watched already on the find step"));
  EXPECT_EQ(shownTexts(*assistantStep(), "foundCount"), QStringList{"2 found"});

  // Cloned while setup is open: a3 before its search, a4 after it.
  const QString a3 = world.makeRepo("projects/a3");
  setup.chooseFolders();
  harness.presenter->folderChoices.last()(QStringList{projects, clients});
  ASSERT_TRUE(waitUntil([&] { return testing::everythingRead(draft); }, "the searches and checks"));
  for (const QString& watched : {a1, a2}) {
    ASSERT_TRUE(testing::rowOf(draft, watched)) << watched.toStdString();
    EXPECT_TRUE(testing::rowOf(draft, watched)->alreadyWatching) << watched.toStdString();
  }
  EXPECT_EQ(draft.selectedIDs(), (QSet<QString>{a3, b1, b2}));
  setup.send(OnboardingSelectionIntent::selectRepository(b2, false));
  const QString a4 = world.makeRepo("projects/a4");
  // The application's next scan registers both meanwhile.
  AppModel& model = app->model();
  model.rescan();
  ASSERT_TRUE(waitUntil([&] {
    return !model.isBusy() && model.configuration().repositoryOrder.contains(a4);
  }, "the application to register the new clones"));

  setup.showStep(OnboardingCoordinator::Step::Done);
  click(control(assistantStep(), "finish"));
  ASSERT_TRUE(waitUntil([&] { return draft.phase() != OnboardingPhase::Saving; }, "the save"));
  ASSERT_EQ(draft.phase(), OnboardingPhase::Saved) << testing::messageOf(draft).toStdString();
  EXPECT_EQ(shownTexts(*assistantStep(), "watchingCount"),
            QStringList{"Watching 5 repositories"});
  EXPECT_TRUE(assistantStep()->grab().save(world.path("setup-done-watching.png")));
  EXPECT_EQ(ConfigurationStore(world.configPath).load().excludedRepos, QStringList{b2});
  EXPECT_EQ(testing::scannedRepositories(world), (QSet<QString>{a1, a2, a3, a4, b1}));
  ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }, "the model's rescan"));
}

TEST_F(LiveOnboardingWindowTest, TwoMissingWorktreesAreRepairedByOneConfirmationAndCounted) {
  const QString a1 = paths["a1"];
  ASSERT_NO_FATAL_FAILURE(removedWorktrees(a1, {"a1-one", "a1-two"}));
  ASSERT_NO_FATAL_FAILURE(saveWithAPruneOfEachMissingWorktree({a1}, 2));
  const int before = attention();
  ASSERT_GE(before, 2);

  AppModel& model = app->model();
  const ShownSheets sheets;
  click(control(assistantStep(), "reviewRepairs"));
  ASSERT_TRUE(waitUntil([&] { return model.settingsActionPrompt().has_value(); },
                        "the confirmation of the prune"));
  EXPECT_EQ(model.settingsActionPrompt()->verb, "prune-worktrees");
  // Over the setup window, which the user is looking at; no other window opens.
  auto* sheet = assistant->window()->findChild<ActionConfirmation*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_FALSE(app->settingsWindow()->isVisible());
  click(control(sheet, "confirm"));
  ASSERT_TRUE(waitUntil([&] { return attention() == before - 2; }, "the done step's count"));
  ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }, "the rescan after the prune"));
  // One confirmation for both: none follows, and nothing failed.
  EXPECT_TRUE(testing::holdsFor([&] { return !model.settingsActionPrompt().has_value(); },
                                "no second confirmation, well past the rescan", std::chrono::milliseconds(300)));
  EXPECT_TRUE(testing::shownChildren<QWidget>(*assistantStep(), "reviewFailure").isEmpty());
  EXPECT_EQ(world.git(a1, {"worktree", "list", "--porcelain"}).count("worktree "), 1);
  // Each line says so, and nothing is left to review.
  EXPECT_EQ(shownTexts(*assistantStep(), "reviewOutcome"),
            QStringList({"Repaired.", "Repaired."}));
  EXPECT_EQ(testing::visibleChild<QWidget>(assistantStep(), "reviewRepairs"), nullptr);
  EXPECT_FALSE(app->settingsWindow()->isVisible());
  // The settings window, hidden, showed no second sheet of its own meanwhile.
  EXPECT_EQ(sheets.over, QList<QWidget*>{assistant->window()});
}

TEST_F(LiveOnboardingWindowTest, AConfirmationLeftOpenWhenSetupClosesMovesToTheSettingsWindow) {
  const QString a1 = paths["a1"];
  ASSERT_NO_FATAL_FAILURE(removedWorktrees(a1, {"a1-one"}));
  ASSERT_NO_FATAL_FAILURE(saveWithAPruneOfEachMissingWorktree({a1}));
  AppModel& model = app->model();
  click(control(assistantStep(), "reviewRepairs"));
  ASSERT_TRUE(waitUntil([&] { return assistant->window()->findChild<ActionConfirmation*>(); },
                        "the confirmation over the setup window"));
  const ActionPrompt asked = *model.settingsActionPrompt();

  assistant->window()->close();
  // Still pending, and asked in the settings window now.
  QWidget* settings = app->settingsWindow();
  const auto sheet = [&] { return testing::visibleChild<ActionConfirmation>(settings, "actionConfirmation"); };
  ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }, "the sheet over the settings window"));
  EXPECT_TRUE(settings->isVisible());
  EXPECT_EQ(sheet()->prompt(), asked);
  click(control(sheet(), "confirm"));
  ASSERT_TRUE(waitUntil([&] { return !model.isBusy() && !model.settingsActionPrompt(); },
                        "the prune and its rescan"));
  EXPECT_EQ(world.git(a1, {"worktree", "list", "--porcelain"}).count("worktree "), 1);
}

TEST_F(LiveOnboardingWindowTest, APruneRefusedForANewMissingRecordSaysWhyAndAsksAgainAtOnce) {
  const QString a1 = paths["a1"];
  ASSERT_NO_FATAL_FAILURE(removedWorktrees(a1, {"a1-one", "a1-two"}));
  ASSERT_NO_FATAL_FAILURE(saveWithAPruneOfEachMissingWorktree({a1}, 2));
  const int before = attention();

  AppModel& model = app->model();
  click(control(assistantStep(), "reviewRepairs"));
  ASSERT_TRUE(waitUntil([&] { return model.settingsActionPrompt() && !model.isBusy(); },
                        "the confirmation of the prune, with no refresh running"));
  EXPECT_EQ(model.settingsActionPrompt()->verb, "prune-worktrees");
  // Another record goes missing after the scan: the engine refuses to prune
  // records it was not shown.
  ASSERT_NO_FATAL_FAILURE(removedWorktrees(a1, {"a1-three"}));
  model.confirmAction(*model.settingsActionPrompt(), "");
  const auto failures = [&] { return shownTexts(*assistantStep(), "reviewFailure"); };
  ASSERT_TRUE(waitUntil([&] { return !failures().isEmpty(); }, "the prune's failure"));
  ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }, "the rescan after the prune"));
  testing::waitUntilIdle("the step to show the rescan");
  // The one run was the repair of both: each line says why it failed, and both still count.
  ASSERT_EQ(failures().size(), 2);
  EXPECT_TRUE(failures()[0].contains("missing worktrees changed")) << failures()[0].toStdString();
  EXPECT_EQ(failures()[1], failures()[0]);
  EXPECT_EQ(attention(), before);
  // The rows read again show three records now: they are asked for at
  // once, as a second press would, and the one confirmation prunes them all.
  ASSERT_TRUE(waitUntil([&] { return model.settingsActionPrompt().has_value(); },
                        "the confirmation asked again"));
  EXPECT_EQ(model.settingsActionPrompt()->repository.missingWorktrees.value_or(QStringList()).size(), 3);
  ASSERT_NO_FATAL_FAILURE(confirmSheet());
  ASSERT_TRUE(waitUntil([&] {
    return shownTexts(*assistantStep(), "reviewOutcome") == QStringList({"Repaired.", "Repaired."});
  }, "both lines repaired"));
  EXPECT_TRUE(failures().isEmpty());
  EXPECT_EQ(world.git(a1, {"worktree", "list", "--porcelain"}).count("worktree "), 1);
  EXPECT_EQ(testing::visibleChild<QWidget>(assistantStep(), "reviewRepairs"), nullptr);
  ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }, "the rescan after the prune"));
}

TEST_F(LiveOnboardingWindowTest, APruneRefusedForARecordPrunedByHandIsFoundGoneAtOnce) {
  // Two repositories with a missing worktree each, one pruned by hand after saving.
  const QString a1 = paths["a1"], a2 = paths["a2"];
  ASSERT_NO_FATAL_FAILURE(removedWorktrees(a1, {"a1-one"}));
  ASSERT_NO_FATAL_FAILURE(removedWorktrees(a2, {"a2-one"}));
  ASSERT_NO_FATAL_FAILURE(saveWithAPruneOfEachMissingWorktree({a1, a2}));
  const int before = attention();
  AppModel& model = app->model();
  ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }, "the rescan after saving"));
  world.git(a1, {"worktree", "prune"});

  click(control(assistantStep(), "reviewRepairs"));
  const auto confirm = [&](const QString& repository) {
    ASSERT_TRUE(waitUntil([&] { return model.settingsActionPrompt() && !model.isBusy(); },
                          "the confirmation for " + repository.toStdString()));
    EXPECT_EQ(model.settingsActionPrompt()->repository.repoPath, repository);
    confirmSheet();
  };
  ASSERT_NO_FATAL_FAILURE(confirm(a1));  // the rows on show still list its record
  // Refused, read again, and found gone; the next is asked for without a press.
  ASSERT_NO_FATAL_FAILURE(confirm(a2));
  const QStringList outcomes{"Nothing left to repair: the last scan no longer shows it.",
                             "Repaired."};
  ASSERT_TRUE(waitUntil([&] { return shownTexts(*assistantStep(), "reviewOutcome") == outcomes; },
                        "what each repair came to"));
  EXPECT_TRUE(shownTexts(*assistantStep(), "reviewFailure").isEmpty());
  EXPECT_EQ(attention(), before - 2);  // neither is left
  EXPECT_EQ(testing::visibleChild<QWidget>(assistantStep(), "reviewRepairs"), nullptr);
  ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }, "the rescan after the prune"));
}

TEST_F(LiveOnboardingWindowTest, AnExclusionOfARepositoryOnlyTheEngineNamesIsLeftOut) {
  const QString projects = world.path("projects");
  // A separate git folder, left out by the folder a user names for it.
  const QString store = world.path("store/sep.git"), work = world.path("projects/sep");
  QDir().mkpath(world.path("store"));
  world.git(world.path("projects"), {"init", "-q", "--separate-git-dir", store, "sep"});
  world.commitFile(work, "README", "Initial commit");
  Configuration handwritten({projects}, {}, 60);
  handwritten.excludedRepos = {work};
  OnboardingCoordinator& setup = openSetup(handwritten);
  const OnboardingDraft& draft = setup.draft();

  setup.chooseFolders();
  harness.presenter->folderChoices.last()(QStringList{projects});
  ASSERT_TRUE(waitUntil([&] { return testing::everythingRead(draft); }, "the search and checks"));
  ASSERT_TRUE(testing::rowOf(draft, work)) << "the engine reports it under its work folder";
  EXPECT_FALSE(testing::rowOf(draft, store));
  EXPECT_FALSE(testing::rowOf(draft, work)->alreadyWatching);
  EXPECT_FALSE(draft.selectedIDs().contains(work));
  EXPECT_TRUE(draft.selectedIDs().contains(paths["a1"]) ||
              testing::rowOf(draft, paths["a1"])->alreadyWatching);
  ASSERT_TRUE(waitUntil([&] { return !app->model().isBusy(); }, "the model to settle"));
}

TEST_F(LiveOnboardingWindowTest, AnOverrideLeftOutsideTheWatchedFoldersIsNotWatchedAlready) {
  const QString projects = world.path("projects"), elsewhere = world.path("elsewhere");
  // A separate git folder, which only the engine names, in a folder no
  // longer watched; its override stays behind.
  const QString work = world.path("elsewhere/sep");
  QDir().mkpath(world.path("store"));
  QDir().mkpath(elsewhere);
  world.git(elsewhere, {"init", "-q", "--separate-git-dir", world.path("store/sep.git"), "sep"});
  world.commitFile(work, "README", "Initial commit");
  Configuration handwritten({projects}, {}, 60);
  SafetySettings tags;
  tags.pushTags = true;
  handwritten.repoSafety.insert(work, tags);
  OnboardingCoordinator& setup = openSetup(handwritten);
  const OnboardingDraft& draft = setup.draft();
  EXPECT_EQ(draft.base().existingRepositoryIDs, (QSet<QString>{paths["a1"], paths["a2"]}));
  EXPECT_EQ(draft.base().policies.value(work).safety, tags) << "the override names it";

  setup.chooseFolders();
  harness.presenter->folderChoices.last()(QStringList{projects, elsewhere});
  ASSERT_TRUE(waitUntil([&] { return testing::everythingRead(draft); }, "the searches and checks"));
  ASSERT_TRUE(testing::rowOf(draft, work));
  EXPECT_FALSE(testing::rowOf(draft, work)->alreadyWatching);
  EXPECT_TRUE(draft.selectedIDs().contains(work));
  setup.showStep(Step::Choose);
  const auto alreadyWatching = [&] {
    QWidget* watching = testing::visibleChild(assistantStep(), "alreadyWatching");
    QStringList names = watching ? shownTexts(*watching, "rowName") : QStringList();
    names.sort();
    return names;
  };
  EXPECT_TRUE(waitUntil([&] { return alreadyWatching() == QStringList({"a1", "a2"}); },
                        "a1 and a2 alone under \"Already watching\""));

  // Left out after all: the done step counts the two the engine watches.
  setup.send(OnboardingSelectionIntent::selectRepository(work, false));
  setup.showStep(Step::Done);
  click(control(assistantStep(), "finish"));
  ASSERT_TRUE(waitUntil([&] { return draft.phase() != OnboardingPhase::Saving; }, "the save"));
  ASSERT_EQ(draft.phase(), OnboardingPhase::Saved) << testing::messageOf(draft).toStdString();
  EXPECT_EQ(shownTexts(*assistantStep(), "watchingCount"),
            QStringList{"Watching 2 repositories"});
  EXPECT_EQ(ConfigurationStore(world.configPath).load().excludedRepos, QStringList{work});
  ASSERT_TRUE(waitUntil([&] { return !app->model().isBusy(); }, "the model to settle"));
}

}  // namespace
}  // namespace orvane
