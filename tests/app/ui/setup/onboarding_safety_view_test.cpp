/*
 * Drives the safety step of the setup the way a user would and checks both what it shows and what
 * it sends. The fixture SafetyStep owns a draft, records the intents the view sends, applies them
 * to the draft and displays the draft again, so a click travels from widget to intent to draft and
 * back to the widgets. Tests therefore compare two things, the recorded intent and the text on
 * screen afterwards. Setting applies to false cuts that loop after the recording, and a test that
 * changes the draft directly must call display itself.
 */
#include "app/ui/setup/onboarding_safety_view.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/ui/setup/onboarding_safety_editors.h"
#include "app/ui/setup/onboarding_sample_drafts.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/setup/setup_view_checks.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using SafetyIntent = OnboardingSafetyIntent;
using testing::kApi;
using testing::kTools;
using testing::layOut;
using testing::shownChildren;
using testing::shownTexts;
using testing::visibleChild;


/// The step over a draft that takes every intent the step sends.
struct SafetyStep {
  // The view is built in the body, once draft, context and the recording members exist. Its
  // callbacks capture this, so a SafetyStep must stay where it was built; a copy or move would
  // leave them pointing at the old object.
  explicit SafetyStep(OnboardingDraft start = OnboardingSampleDrafts::found())
      : draft(std::move(start)) {
    view = std::make_unique<OnboardingSafetyView>(
        draft, context, [this](const SafetyIntent& intent) { sent.append(intent); apply(intent); },
        [this] { calls << "back"; }, [this] { calls << "next"; }, [this] { calls << "cancel"; });
    layOut(*view, {660, 500});
  }
  void apply(const SafetyIntent& intent) {
    // The intent is already in sent by now, so a refused change can still be checked as sent while
    // draft and view stay as they were.
    if (!applies) return;
    intent.apply(draft);
    view->display(draft, context);
  }
  // Finds a card by the path it shows, since the cards share one object name. Gives null when no
  // shown card has that path, which a test also uses to prove that a card is gone.
  OnboardingSafetyRepositoryView* card(const QString& id) const {
    for (auto* card : shownChildren<OnboardingSafetyRepositoryView>(*view, "safetyCard")) {
      if (card->findChild<setup::SelectableText*>("repositoryPath")->text() == id) return card;
    }
    return nullptr;
  }
  // ASSERT_NE needs a void function and leaves just this one on failure; the calling test runs on
  // with the failure recorded.
  void click(QWidget* parent, const QString& name) const {
    auto* button = visibleChild<QAbstractButton>(parent, name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    testing::click(button);
  }

  OnboardingDraft draft;
  // Only kTools has a message, so the card of another repository must show none.
  OnboardingScreenContext context{"Reads with your own access.", {{kTools, "Shared with the team."}}};
  QList<SafetyIntent> sent;
  QStringList calls;
  bool applies = true;
  // Declared last and so destroyed first, while the draft and the lists its callbacks use still
  // exist.
  std::unique_ptr<OnboardingSafetyView> view;
};

// Reads hidden pickers too, since findChildren does not look at visibility. Called on the whole
// view, it mixes the box's picker with those of the cards.
QStringList entriesOf(const QWidget* parent, const char* name) {
  QStringList shown;
  for (auto* picker : parent->findChildren<QComboBox*>(name)) shown << picker->currentText();
  return shown;
}

TEST(OnboardingSafetyViewTest, PickersStartOnTheCurrentDefaultsNamedByTheirWords) {
  SafetyStep step;
  QWidget* box = step.view->findChild<QWidget*>("currentDefaults");
  EXPECT_EQ(QStringList() << entriesOf(box, "publishPicker") << entriesOf(box, "pushTagsPicker")
                          << entriesOf(box, "pullRebasePicker") << entriesOf(box, "cleanupPicker"),
            (QStringList{"Current default (Ask each time)", "Current default (Off)",
                         "Current default (Off)", "Current default (Suggest)"}));
  // Saved defaults that turn publishing off show in the summary and in every card.
  OnboardingSettings settings = step.draft.base();
  // The settings are a local copy, so the sample draft keeps its own and a second draft starts
  // from the changed ones.
  settings.safetyDefaults.publish = PublishPolicy::Off;
  OnboardingDraft off(settings, QUuid::createUuid());
  const OnboardingJob search = *off.addRoot("/w");
  // One found repository gives one card, so the view holds two publish pickers, the box's and the
  // card's.
  off.receive({search, OnboardingRepository{"/w/a", "/w/a", "a"}});
  SafetyStep saved(off);
  testing::click(visibleChild<QPushButton>(saved.view.get(), "customize"));
  EXPECT_EQ(entriesOf(saved.view.get(), "publishPicker"),
            (QStringList{"Current default (Off)", "Current default (Off)"}));
  EXPECT_EQ(shownTexts(*saved.view->findChild<QWidget*>("currentDefaults"), "safetySummarySecond"),
            QStringList{"New branches: Off · Tags: Off · Rebase: Off · Cleanup: Suggest"});
}

TEST(OnboardingSafetyViewTest, TheBoxAppliesItsFourControlsToEveryChosenRepository) {
  SafetyStep step;
  QWidget* box = step.view->findChild<QWidget*>("currentDefaults");
  testing::choose(box->findChild<QComboBox*>("publishPicker"), "Always");
  EXPECT_TRUE(step.sent.isEmpty());  // the box's pickers send nothing
  step.click(box, "applyToSelected");
  ASSERT_EQ(step.sent.size(), 1);
  // One intent carries all four controls. Only publishing was chosen, so the other three go unset,
  // which leaves them on the defaults.
  EXPECT_EQ(step.sent[0], SafetyIntent::applyToSelected({PublishPolicy::Always, {}, {}, {}}));
  // The box keeps its choice; the cards show what the draft now holds.
  EXPECT_EQ(entriesOf(box, "publishPicker"), QStringList{"Always"});
  EXPECT_EQ(shownTexts(*step.card(kApi), "safetySummarySecond"),
            QStringList{"New branches: Always · Tags: Off · Rebase: Off · Cleanup: Suggest"});
  // All four on their defaults send four unset controls.
  testing::choose(box->findChild<QComboBox*>("publishPicker"), "Current default (Ask each time)");
  step.click(box, "applyToSelected");
  EXPECT_EQ(step.sent.last(), SafetyIntent::applyToSelected({}));
}

TEST(OnboardingSafetyViewTest, ACardsControlsSendTheirIntentsAndShowOnlyWhatTheDraftHolds) {
  SafetyStep step;
  // The same pointer is used to the end of the test, through several displays, so the view must
  // update a card in place rather than build a new one.
  OnboardingSafetyRepositoryView* card = step.card(kTools);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(shownTexts(*card, "guardedBranches"),
            QStringList{"Guarded branches: main, master, production, prod, release/*"});
  EXPECT_EQ(shownTexts(*card, "repositoryMessage"), QStringList{"Shared with the team."});
  EXPECT_TRUE(shownTexts(*step.card(kApi), "repositoryMessage").isEmpty());
  EXPECT_EQ(shownTexts(*step.view, "accessSummary"), QStringList{"Reads with your own access."});
  auto* production = card->findChild<QCheckBox*>("production");
  EXPECT_EQ(production->accessibleName(), "Production for internal-tools");
  EXPECT_EQ(card->findChild<QPushButton*>("customize")->accessibleName(),
            "Customize internal-tools");
  testing::click(production);
  EXPECT_EQ(step.sent.last(), SafetyIntent::production(kTools, true));
  EXPECT_EQ(shownTexts(*card, "productionNote"),
            QStringList{"Production covers all worktrees. Every action needs the repository name; "
                        "automatic cleanup is excluded."});

  // shownChildren counts visible pickers only, so this proves that the controls stay hidden until
  // customize is clicked.
  EXPECT_TRUE(shownChildren<QComboBox>(*card, "publishPicker").isEmpty());
  step.click(card, "customize");
  testing::choose(card->findChild<QComboBox*>("publishPicker"), "Always");
  testing::choose(card->findChild<QComboBox*>("pushTagsPicker"), "On");
  // The last change carries the stored publishing and the new tags.
  EXPECT_EQ(step.sent.last(), SafetyIntent::customize(kTools, {PublishPolicy::Always, true, {}, {}}));
  step.click(card, "useCurrentDefaults");
  EXPECT_EQ(step.sent.last(), SafetyIntent::useCurrentDefaults(kTools));
  // Going back to the defaults clears the controls, but neither the production flag nor the open
  // editor.
  EXPECT_EQ(entriesOf(card, "publishPicker"), QStringList{"Current default (Ask each time)"});
  EXPECT_TRUE(production->isChecked());
  EXPECT_TRUE(card->isCustomizing());

  // A refused change leaves the old value on show.
  step.applies = false;
  testing::choose(card->findChild<QComboBox*>("cleanupPicker"), "Off");
  // Choosing has already moved the picker to Off, and apply returned without displaying. This call
  // shows the unchanged draft again, and the picker must go back to its text.
  step.view->display(step.draft, step.context);
  EXPECT_EQ(entriesOf(card, "cleanupPicker"), QStringList{"Current default (Suggest)"});
}

TEST(OnboardingSafetyViewTest, TheWheelScrollsTheStepOverPickersTheUserHasNotFocused) {
  SafetyStep step;
  const auto cards = shownChildren<OnboardingSafetyRepositoryView>(*step.view, "safetyCard");
  for (auto* card : cards) step.click(card, "customize");
  // Open editors on the cards and a lower window make the page taller than its viewport; without a
  // scroll range the last check could not hold.
  layOut(*step.view, {660, 400});
  step.view->show();
  step.view->activateWindow();
  // A widget has focus only in the active window, so hasFocus below would prove nothing before the
  // activation.
  testing::waitUntil([&] { return step.view->isActiveWindow(); }, "the step to be active");
  const QList<QComboBox*> pickers = shownChildren<QComboBox>(*step.view, QString());
  // With the sample's three cards this is 4 * (3 + 1) = 16.
  ASSERT_EQ(pickers.size(), 4 * (cards.size() + 1));  // four for all, four in each card
  QStringList before;
  for (QComboBox* picker : pickers) before << picker->currentText();
  auto* page = step.view->findChild<QScrollArea*>("stepContent");
  ASSERT_NE(page, nullptr);
  ASSERT_GT(page->verticalScrollBar()->maximum(), 0) << "the step must scroll for this test";

  const int top = page->verticalScrollBar()->value();
  for (QComboBox* picker : pickers) {
    // Both directions are tried, because a picker on its first or last entry cannot move one way
    // and would look untouched. The third turn leaves a net 1 - 1 + 1 = 1, so the page ends away
    // from where it began.
    testing::turnWheel(picker, 1);
    testing::turnWheel(picker, -1);
    testing::turnWheel(picker, 1);
    EXPECT_FALSE(picker->hasFocus()) << picker->objectName().toStdString();
  }
  QStringList after;
  for (QComboBox* picker : pickers) after << picker->currentText();
  EXPECT_EQ(after, before);
  // Nothing clears sent in this test, so this also shows that opening the editors sends no intent.
  EXPECT_TRUE(step.sent.isEmpty());
  EXPECT_GT(page->verticalScrollBar()->value(), top);
}

TEST(OnboardingSafetyViewTest, GuardedBranchesAreParsedAtCommasAndLineBreaks) {
  const std::pair<QString, QStringList> cases[] = {
      {" main ,,release/*\nhotfix ", {"main", "release/*", "hotfix"}},
      {"main, main", {"main", "main"}},
      {" , ,, ", {}},
      {"\tfeature x\u2028release/*\u00a0", {"feature x", "release/*"}},
      {"a\r\nb\u0085c\u2029d", {"a", "b", "c", "d"}},
  };
  for (const auto& [text, patterns] : cases) {
    EXPECT_EQ(OnboardingGuardedBranchesEditor::parse(text), patterns) << text.toStdString();
  }
}

TEST(OnboardingSafetyViewTest, TheGuardedTextKeepsAnEditUntilThePatternsChange) {
  SafetyStep step;
  OnboardingSafetyRepositoryView* card = step.card(kApi);
  step.click(card, "customize");
  auto* field = card->findChild<QLineEdit*>("guardedBranchesText");
  EXPECT_EQ(field->text(), "main, master, production, prod, release/*");
  field->clear();
  // Typed key by key, so the field takes the text as a user's edit, which setText would not do.
  QTest::keyClicks(field, " main ,,hotfix");
  // A new draft with the same patterns keeps the typing.
  testing::click(card->findChild<QCheckBox*>("production"));
  EXPECT_EQ(field->text(), " main ,,hotfix");
  step.click(card, "restoreGuardedBranches");  // the patterns already are the defaults
  EXPECT_EQ(step.sent.last(), SafetyIntent::guardedBranches(kApi, OnboardingPolicy::defaultGuardedBranches()));
  EXPECT_EQ(field->text(), " main ,,hotfix");
  // The text parses to main and hotfix, which differ from the patterns in the draft, so the field
  // is rewritten in its joined form and loses the odd spacing.
  step.click(card, "applyGuardedBranches");
  EXPECT_EQ(step.sent.last(), SafetyIntent::guardedBranches(kApi, {"main", "hotfix"}));
  EXPECT_EQ(field->text(), "main, hotfix");
  EXPECT_EQ(shownTexts(*card, "guardedBranches"), QStringList{"Guarded branches: main, hotfix"});
  field->clear();
  QTest::keyClicks(field, ", ,");
  // Nothing but separators parses to an empty list. That means no guarded branches at all, not a
  // return to the defaults.
  step.click(card, "applyGuardedBranches");
  EXPECT_EQ(shownTexts(*card, "guardedBranches"), QStringList{"Guarded branches: None"});
  step.click(card, "restoreGuardedBranches");
  EXPECT_EQ(field->text(), "main, master, production, prod, release/*");
}

TEST(OnboardingSafetyViewTest, CardsFollowTheChoiceAndKeepTheirOpenEditors) {
  SafetyStep step;
  // The watched website and the unchosen are not carded.
  EXPECT_EQ(shownChildren<OnboardingSafetyRepositoryView>(*step.view, "safetyCard").size(), 3);
  OnboardingSafetyRepositoryView* card = step.card(kApi);
  step.click(card, "customize");
  step.draft.setSelected(kTools, false);
  step.view->display(step.draft, step.context);
  // Pointers are compared, because a card rebuilt with the same content would have lost its open
  // state.
  EXPECT_EQ(step.card(kApi), card);
  EXPECT_TRUE(card->isCustomizing());
  EXPECT_EQ(step.card(kTools), nullptr);
  step.draft.setSelected(kTools, true);
  step.view->display(step.draft, step.context);
  // Leaving the choice ends a card's open state, so it comes back closed.
  EXPECT_FALSE(step.card(kTools)->isCustomizing());
  // With nothing chosen, no card and nothing to apply to.
  step.draft.setSelected(step.draft.selectedIDs().values(), false);
  step.view->display(step.draft, step.context);
  EXPECT_TRUE(shownChildren<OnboardingSafetyRepositoryView>(*step.view, "safetyCard").isEmpty());
  EXPECT_FALSE(visibleChild<QPushButton>(step.view.get(), "applyToSelected")->isEnabled());
  EXPECT_NE(visibleChild<QWidget>(step.view.get(), "whatStaysOn"), nullptr);
}

TEST(OnboardingSafetyViewTest, EscapeCancelsAndReturnGoesOnOnlyWhileEditing) {
  SafetyStep step;
  step.click(step.card(kApi), "customize");
  step.click(step.view.get(), "back");
  QTest::keyClick(step.view.get(), Qt::Key_Escape);
  // Return is pressed inside a text field of the view and must still move the step on.
  QTest::keyClick(step.view->findChild<QLineEdit*>("guardedBranchesText"), Qt::Key_Return);
  QTest::keyClick(step.view.get(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(step.calls, (QStringList{"back", "cancel", "next", "next"}));
  // This takes the draft out of editing while the same view stays, and the next display must
  // switch off buttons and keys alike.
  step.draft.prepareFinish();
  step.view->display(step.draft, step.context);
  for (const char* name : {"cancelSetup", "back", "next", "applyToSelected"}) {
    EXPECT_FALSE(visibleChild<QWidget>(step.view.get(), name)->isEnabled()) << name;
  }
  QTest::keyClick(step.view.get(), Qt::Key_Escape);
  QTest::keyClick(step.view.get(), Qt::Key_Return);
  // Still the four calls from above, so neither key got through.
  EXPECT_EQ(step.calls.size(), 4);
}

TEST(OnboardingSafetyViewTest, EveryStateFitsTheWindowAndReadsInBothAppearances) {
  for (const OnboardingSampleDraft& sample : OnboardingSampleDrafts::all()) {
    SCOPED_TRACE(sample.phase.toStdString());
    SafetyStep step(sample.draft);
    // Opens the editors, so that the controls hidden at first are checked for fit as well.
    for (auto* button : shownChildren<QPushButton>(*step.view, "customize")) button->click();
    testing::expectFitsAndReads(*step.view);
  }
}

}  // namespace
}  // namespace orvane
