#include "app/ui/menu/action_confirmation.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "app/ui/menu/menu_screenshots.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using nlohmann::json;
using testing::row;
using testing::picturesFolder;
using testing::ViewWorld;
using testing::visibleChild;
using testing::visibleText;


// A list that isn't on show gives an empty result, just as a list without entries does, so compare
// against expected entries to prove that it is there.
QStringList listed(const QWidget& sheet, const QString& list) {
  QStringList texts;
  const auto* scroll = visibleChild<QScrollArea>(&sheet, list);
  if (!scroll) return texts;
  for (const QWidget* entry : testing::textsIn(*scroll, "entry")) texts.append(testing::textOf(entry));
  return texts;
}

// The button must be on show, because the lookup's result is used without a null check. Test the
// presence of an optional button with `visibleChild` instead.
bool enabled(const QWidget& sheet, const QString& button) {
  return visibleChild<QPushButton>(&sheet, button)->isEnabled();
}

// A candidate for the repository's own folder and branch. Only the dirty one carries files and a
// non-empty token, so a clean one gives the sheet nothing to warn about.
CleanupCandidate cleanupOf(const Repository& repository, bool dirty) {
  return {repository.path, repository.branch, repository.name,
          dirty ? QStringList{"notes.txt", "build/out.o"} : QStringList{}, dirty ? "tok" : "",
          dirty};
}

// Members are initialised in the order declared: `model` refers into `world`, and `repository` is
// read from `model`, so `world` has to stay first. `repository` is a copy, which tests copy again
// and alter without changing the model's own row.
class ActionConfirmationTest : public ::testing::Test {
 protected:
  ViewWorld world{{row("/w/a", {{"ahead", 1}})}};
  AppModel& model = world.model();
  Repository repository = model.repositories().at(0);
};

// Checks the explanation word for word for each verb in the table, and that of these verbs only
// "publish" offers the "always" button.
TEST_F(ActionConfirmationTest, ExplainsEachVerbThatNeedsIt) {
  struct Case {
    QString verb;
    QString upstream;
    QString explanation;
  };
  const Case cases[] = {
      {"publish", {}, "Create this branch on origin and set its upstream. Always applies to this "
                      "repository only."},
      {"rewrite", {}, "Replace the upstream branch with this local history. The lease refuses "
                      "changes made on the remote during this action."},
      {"delete-remote", "refs/remotes/origin/main",
       "Delete refs/remotes/origin/main from its remote. The local branch stays on this computer."},
      {"delete-remote", "", "Delete  from its remote. The local branch stays on this computer."},
      {"prune-worktrees", {}, "Remove entries for these missing folders. Nothing on disk "
                              "changes. Locked entries are kept, and local branches stay "
                              "available."},
      {"push", {}, "<none>"},
      {"rebase", {}, "<none>"},
  };
  for (const Case& c : cases) {
    // The upstream is replaced in every case, so the row's own value can't slip into a text. For
    // "delete-remote" it is quoted whole, as refs/remotes/origin/main.
    Repository shown = repository;
    shown.upstream = c.upstream;
    const ActionConfirmation sheet(model, {c.verb, shown, std::nullopt});
    EXPECT_EQ(visibleText(sheet, "explanation"), c.explanation) << c.verb.toStdString();
    EXPECT_EQ(visibleChild(&sheet, "always") != nullptr, c.verb == "publish") << c.verb.toStdString();
  }
}

// One title serves the heading, the start of the summary and the confirm button. This repository
// isn't a production one, so no name is asked for and confirming is possible at once.
TEST_F(ActionConfirmationTest, HeadsWithTheTitleTheBranchAndThePath) {
  const ActionConfirmation sheet(model, {"push-tags", repository, std::nullopt});
  EXPECT_EQ(visibleText(sheet, "title"), "Push tags");
  EXPECT_EQ(visibleText(sheet, "summary"), "Push tags: main in r");
  EXPECT_EQ(visibleText(sheet, "path"), "/w/a");
  EXPECT_EQ(visibleChild<QPushButton>(&sheet, "confirm")->text(), "Push tags");
  EXPECT_EQ(visibleChild(&sheet, "typedName"), nullptr);
  EXPECT_TRUE(enabled(sheet, "confirm"));
}

TEST_F(ActionConfirmationTest, ListsTheMissingWorktrees) {
  Repository shown = repository;
  shown.missingWorktrees = QStringList{"/w/gone1", "/w/gone2"};
  const ActionConfirmation sheet(model, {"prune-worktrees", shown, std::nullopt});
  EXPECT_EQ(listed(sheet, "missingWorktrees"), (QStringList{"/w/gone1", "/w/gone2"}));

  // Forty entries stand for a list too long to show whole. The limit of 180 is read from the
  // scroll area's maximum height, so the sheet needn't be shown or laid out for it.
  QStringList forty;
  for (int i = 0; i < 40; ++i) forty.append("/w/gone" + QString::number(i));
  shown.missingWorktrees = forty;
  const ActionConfirmation many(model, {"prune-worktrees", shown, std::nullopt});
  EXPECT_EQ(visibleChild<QScrollArea>(&many, "missingWorktrees")->maximumHeight(), 180);
}

// "push" has no explanation of its own, so what holds the confirmation back here is the production
// flag alone.
TEST_F(ActionConfirmationTest, ProductionWaitsForTheExactName) {
  Repository production = repository;
  production.production = true;
  const ActionPrompt prompt{"push", production, std::nullopt};
  // The model must hold the same prompt as the sheet, or the check below that confirming removes
  // it would pass without proving anything.
  model.setActionPrompt(prompt);
  ActionConfirmation sheet(model, prompt);
  EXPECT_EQ(visibleText(sheet, "explanation"), "<none>");
  EXPECT_EQ(visibleText(sheet, "typeNamePrompt"), "Type the repository name to confirm.");
  auto* name = visibleChild<QLineEdit>(&sheet, "typedName");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->placeholderText(), "r");
  // The name must match exactly: an empty field, another case, and a space after or before the
  // name are all refused.
  for (const char* wrong : {"", "R", "r ", " r"}) {
    name->setText(wrong);
    EXPECT_FALSE(enabled(sheet, "confirm")) << wrong;
  }
  name->setText("r");
  ASSERT_TRUE(enabled(sheet, "confirm"));
  sheet.show();
  // Return in the field confirms like the button. The prompt goes at once while the action is
  // still running, hence busy with no prompt, and `settle()` then lets the action end before the
  // fixture is torn down.
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_FALSE(model.actionPrompt().has_value());
  EXPECT_TRUE(model.isBusy());
  EXPECT_TRUE(world.settle());
}

TEST_F(ActionConfirmationTest, ANameWithADirectionOverrideShowsItsMarkAndTakesOnlyTheRealName) {
  using testing::kReversedName;
  using testing::kReversedNameShown;
  // Name, branch, path and missing worktree all carry the override, so each place where the sheet
  // prints one of them is covered.
  Repository production = repository;
  production.production = true;
  production.name = kReversedName;
  production.branch = kReversedName;
  production.path = "/w/" + kReversedName;
  production.missingWorktrees = QStringList{"/w/gone/" + kReversedName};
  // "push" covers the plain sheet and "prune-worktrees" the one that also lists folders. Both ask
  // for the name, since the repository is a production one.
  for (const QString& verb : {QString("push"), QString("prune-worktrees")}) {
    SCOPED_TRACE(verb.toStdString());
    const ActionPrompt prompt{verb, production, std::nullopt};
    ActionConfirmation sheet(model, prompt);
    EXPECT_EQ(testing::reversing(testing::drawnTexts(sheet)), QStringList());
    EXPECT_EQ(visibleText(sheet, "summary"),
              prompt.title() + ": " + kReversedNameShown + " in " + kReversedNameShown);
    EXPECT_EQ(visibleText(sheet, "path"), "/w/" + kReversedNameShown);
    auto* name = visibleChild<QLineEdit>(&sheet, "typedName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->placeholderText(), kReversedNameShown);
    // The placeholder shows the marked form, but the typed text is compared with the real name.
    // Typing what is displayed therefore leaves the button disabled, and only the name with the
    // actual override character enables it.
    name->setText(kReversedNameShown);
    EXPECT_FALSE(enabled(sheet, "confirm")) << "the marks are not the name";
    name->setText(kReversedName);
    EXPECT_TRUE(enabled(sheet, "confirm"));
  }
}

// The repository isn't a production one, so the name field of the dirty sheet comes from the
// candidate's files alone. The clean candidate has neither warning nor field and can be confirmed
// at once.
TEST_F(ActionConfirmationTest, DirtyCleanupWarnsListsTheFilesAndAsksForTheName) {
  const ActionConfirmation dirty(model, {"cleanup", repository, cleanupOf(repository, true)});
  EXPECT_EQ(visibleText(dirty, "lossWarning"), "These uncommitted or ignored files will be lost:");
  EXPECT_EQ(listed(dirty, "files"), (QStringList{"notes.txt", "build/out.o"}));
  EXPECT_NE(visibleChild(&dirty, "typedName"), nullptr);

  const ActionConfirmation clean(model, {"cleanup", repository, cleanupOf(repository, false)});
  EXPECT_EQ(visibleText(clean, "lossWarning"), "<none>");
  EXPECT_EQ(visibleText(clean, "explanation"), "<none>");
  EXPECT_EQ(visibleChild(&clean, "typedName"), nullptr);
  EXPECT_TRUE(enabled(clean, "confirm"));
}

TEST_F(ActionConfirmationTest, AlwaysRemembersThePublishChoice) {
  Repository unpublished = repository;
  unpublished.noUpstream = true;
  const ActionPrompt prompt{"publish", unpublished, std::nullopt};
  model.setActionPrompt(prompt);
  ActionConfirmation sheet(model, prompt);
  ASSERT_TRUE(enabled(sheet, "always"));
  visibleChild<QPushButton>(&sheet, "always")->click();
  EXPECT_TRUE(world.settle());  // written once the engine has looked at it
  // The choice is kept under the repository's path, not its name, and the same click also takes
  // the prompt away.
  EXPECT_EQ(model.configuration().repoSafety.value("/w/a").publish, PublishPolicy::Always);
  EXPECT_FALSE(model.actionPrompt().has_value());
}

TEST_F(ActionConfirmationTest, ARunningActionDisablesConfirmingAndCancelStillWorks) {
  Repository unpublished = repository;
  unpublished.noUpstream = true;
  const ActionPrompt prompt{"publish", unpublished, std::nullopt};
  model.setActionPrompt(prompt);
  ActionConfirmation sheet(model, prompt);
  // This push needs no prompt and starts at once, which makes the model busy while the publish
  // sheet stays open.
  model.request("push", repository);
  ASSERT_TRUE(model.isBusy());
  // A refresh leaves the buttons enabled, so the checks below mean something only if an action,
  // and no refresh, keeps the model busy.
  ASSERT_FALSE(model.isRefreshing());
  EXPECT_FALSE(enabled(sheet, "confirm"));
  EXPECT_FALSE(enabled(sheet, "always"));
  ASSERT_TRUE(world.settle());
  // The same sheet is enabled again once the action has ended: it follows the model without being
  // rebuilt.
  EXPECT_TRUE(enabled(sheet, "confirm"));

  visibleChild<QPushButton>(&sheet, "cancel")->click();
  EXPECT_FALSE(model.actionPrompt().has_value());
  // The settings window's prompt is held apart from the menu's. Escape on this sheet has to clear
  // that one too.
  model.setSettingsActionPrompt(prompt);
  QTest::keyClick(&sheet, Qt::Key_Escape);
  EXPECT_FALSE(model.settingsActionPrompt().has_value());
}

/// How many times the engine ran `verb`.
int runsOf(const ViewWorld& world, const QString& verb) {
  int runs = 0;
  // Runs are numbered from 1, so the last one is `runs()` itself. `value(0)` gives an empty string
  // for a run without arguments, which matches no verb.
  for (int run = 1; run <= world.harness.engine.runs(); ++run) {
    runs += world.harness.engine.arguments(run).value(0) == verb;
  }
  return runs;
}

// Each button gets a world of its own, so the count of publish runs starts from zero for both.
TEST(ActionConfirmationDuringARefresh, TakesOneClickSaysItWaitsAndRunsItOnceTheRefreshEnds) {
  for (const char* button : {"confirm", "always"}) {
    SCOPED_TRACE(button);
    ViewWorld world({row("/w/a", {{"no_upstream", true}, {"upstream", ""}})});
    AppModel& model = world.model();
    // The row has no upstream, so activating it opens the publish prompt instead of running
    // anything.
    model.activate(model.repositories().at(0));
    ASSERT_TRUE(model.actionPrompt().has_value());
    ActionConfirmation sheet(model, *model.actionPrompt());
    sheet.show();
    // The rescan is left unsettled on purpose: the sheet has to be clicked while the refresh is
    // still under way.
    model.rescan();
    ASSERT_TRUE(model.isRefreshing());
    ASSERT_TRUE(enabled(sheet, "confirm"));
    ASSERT_TRUE(enabled(sheet, "always"));
    EXPECT_EQ(visibleText(sheet, "waiting"), "<none>");
    QTest::mouseClick(visibleChild<QPushButton>(&sheet, button), Qt::LeftButton);
    // Taken: the sheet says so, and neither button takes a second click.
    EXPECT_EQ(visibleText(sheet, "waiting"), "Waiting for the scan…");
    EXPECT_FALSE(enabled(sheet, "confirm"));
    EXPECT_FALSE(enabled(sheet, "always"));
    EXPECT_TRUE(enabled(sheet, "cancel"));
    testing::TempFolder scratch;
    const QString picture = picturesFolder(scratch) + "/confirmation-waiting-" + button + ".png";
    EXPECT_TRUE(MenuScreenshots::picture(sheet, false, 420).save(picture));
    // The second click meets a disabled button and has no effect. After `settle()` the count is
    // therefore exactly one, neither lost to the refresh nor doubled.
    QTest::mouseClick(visibleChild<QPushButton>(&sheet, button), Qt::LeftButton);
    EXPECT_EQ(runsOf(world, "publish"), 0);
    ASSERT_TRUE(world.settle());
    EXPECT_EQ(runsOf(world, "publish"), 1);
    EXPECT_FALSE(model.actionPrompt().has_value());
  }
}

TEST(ActionConfirmationStale, StaleDisablesConfirmingEvenWithTheName) {
  // The scan reports an error for /w/x, which makes the whole model stale although /w/a itself was
  // read without trouble.
  ViewWorld world({row("/w/a", {{"ahead", 1}, {"production", true}})}, json::array(),
                  Configuration({"/w"}, {}, 60), R"([{"path":"/w/x","error":"cannot read"}])");
  ASSERT_TRUE(world.model().isStale());
  ActionConfirmation sheet(world.model(), {"push", world.model().repositories().at(0), {}});
  // Without the name, the production flag would already disable the button. With the right name
  // typed, staleness is the reason left.
  visibleChild<QLineEdit>(&sheet, "typedName")->setText("r");
  EXPECT_FALSE(enabled(sheet, "confirm"));
}

}  // namespace
}  // namespace orvane
