/*
 * Builds the last onboarding step over a draft, lays it out and reads back the texts and buttons
 * that show. DoneStep hands the view closures that each log a word, so a test can compare both
 * what is drawn and which actions ran, in what order. Tests that follow one view over time change
 * the draft or the repairs and pass them to display() themselves. Most drafts are samples, so the
 * expected names, counts and paths rest on what OnboardingSampleDrafts holds.
 */
#include "app/ui/setup/onboarding_done_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/ui/activity_indicator.h"
#include "app/ui/setup/onboarding_sample_drafts.h"
#include "app/ui/wrapping_text.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/setup/setup_view_checks.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using testing::click;
using testing::layOut;
using testing::shownTexts;
using testing::visibleChild;

// A view with closures that log into this object. The closures capture this, so a DoneStep must
// stay where it was built; moved elsewhere, its buttons would still write to the old address.
struct DoneStep {
  // With saved left empty the view counts the watched repositories from the draft; a number
  // replaces that count. With menu false the openMenu closure is an empty std::function, which the
  // view takes as having no menu to offer.
  explicit DoneStep(const OnboardingDraft& draft, std::optional<qint64> saved = std::nullopt,
                    bool menu = true) {
    // Filled by position, so the order must be that of the fields in OnboardingDoneActions;
    // otherwise a button would log the word of another one.
    OnboardingDoneActions actions{
        [this] { calls << "finish"; },        [this] { calls << "back"; },
        [this] { calls << "cancel"; },        [this] { calls << "reviewRepairs"; },
        menu ? std::function<void()>([this] { calls << "openMenu"; }) : std::function<void()>(),
        [this] { calls << "close"; }};
    view = std::make_unique<OnboardingDoneView>(draft, context, OnboardingSourceIssueDismissals(),
                                                saved, actions);
    layOut(*view, {660, 500});
  }
  /// The shown footer buttons, leading to trailing, with whether each is enabled.
  QStringList footer() const {
    QStringList shown;
    // The empty name asks for every shown text in the footer, whatever its object name. The texts
    // give the order; the buttons are then looked up by text to learn whether they are enabled, so
    // a disabled "Back" is listed as "Back (off)". A text that belongs to no visible button is
    // dropped.
    for (const QString& text : shownTexts(*view->findChild<QWidget*>("stepFooter"), {})) {
      if (text.isEmpty()) continue;
      for (auto* button : view->findChild<QWidget*>("stepFooter")->findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text() == text) {
          shown << text + (button->isEnabled() ? "" : " (off)");
        }
      }
    }
    return shown;
  }

  // Kept as a member so that a test can pass the same context to display() again and change only
  // the draft or the repairs.
  OnboardingScreenContext context{"", {}};
  QStringList calls;
  // Declared last and so destroyed first, while the calls its closures write to still exist.
  std::unique_ptr<OnboardingDoneView> view;
};

// Deselects whatever the found sample has selected. values() makes a list of its own, so the ids
// being deselected do not change while the draft's selection shrinks.
OnboardingDraft nothingChosen() {
  OnboardingDraft draft = OnboardingSampleDrafts::found();
  draft.setSelected(draft.selectedIDs().values(), false);
  return draft;
}

// The label of the forward button follows the draft: "Set up later" with nothing chosen, "Finish"
// with a choice, "Retry" after a failed save and "Done" once saved. Saving keeps the labels and
// only turns the buttons off.
TEST(OnboardingDoneViewTest, EachPhaseHasItsTitleContentAndFooter) {
  struct Case {
    const char* name;
    OnboardingDraft draft;
    QString title;
    QStringList footer;
    // Which of the three panels must show. No row sets more than one, so each row also checks that
    // the other panels stay away.
    bool saving, error, savedSummary;
  } cases[] = {
      {"nothing chosen", nothingChosen(), "Ready to watch",
       {"Cancel setup", "Back", "Set up later"}, false, false, false},
      {"editing", OnboardingSampleDrafts::editing(), "Ready to watch",
       {"Cancel setup", "Back", "Finish"}, false, false, false},
      {"saving", OnboardingSampleDrafts::saving(), "Ready to watch",
       {"Cancel setup (off)", "Back (off)", "Finish (off)"}, true, false, false},
      {"failed", OnboardingSampleDrafts::failed(), "Ready to watch",
       {"Cancel setup", "Back", "Retry"}, false, true, false},
      {"saved", OnboardingSampleDrafts::saved(), "You’re ready",
       {"Review repairs", "Open menu", "Done"}, false, false, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoneStep step(c.draft);
    EXPECT_EQ(shownTexts(*step.view, "stepTitle"), QStringList{c.title});
    EXPECT_EQ(shownTexts(*step.view, "stepCounter"), QStringList{"Step 5 of 5"});
    EXPECT_EQ(step.footer(), c.footer);
    EXPECT_EQ(visibleChild<QWidget>(step.view.get(), "saving") != nullptr, c.saving);
    EXPECT_EQ(visibleChild<QWidget>(step.view.get(), "saveError") != nullptr, c.error);
    EXPECT_EQ(visibleChild<QWidget>(step.view.get(), "savedSummary") != nullptr, c.savedSummary);
  }
  // The failed step shows two texts: a plain sentence saying that the draft is kept, and the
  // system's error with the path it concerns.
  DoneStep failed(OnboardingSampleDrafts::failed());
  EXPECT_EQ(shownTexts(*failed.view, "saveFailed"),
            QStringList{"Your selection could not be saved. Your draft is kept."});
  EXPECT_EQ(shownTexts(*failed.view, "saveErrorText"),
            QStringList{"Could not write /home/ada/.local/share/orvane/config.json: No space left "
                        "on device"});
  // cancel() changes a draft in place, so a lambda makes the cancelled one. The editing sample has
  // two repositories chosen, yet after cancelling the forward button reads "Set up later" and all
  // three buttons are off.
  DoneStep closed([] {
    OnboardingDraft draft = OnboardingSampleDrafts::editing();
    draft.cancel();
    return draft;
  }());
  EXPECT_EQ(closed.footer(), (QStringList{"Cancel setup (off)", "Back (off)", "Set up later (off)"}));
}

TEST(OnboardingDoneViewTest, SummarisesWhatWillBeSavedAndWhatIsLeftOpen) {
  DoneStep step(OnboardingSampleDrafts::editing());
  EXPECT_EQ(shownTexts(*step.view, "repositoryName"), (QStringList{"api", "internal-tools"}));
  EXPECT_EQ(shownTexts(*step.view, "productionLabel"), QStringList{"Production · All worktrees"});
  // One entry for each chosen repository, so settings that differ between the two must both be
  // visible.
  EXPECT_EQ(shownTexts(*step.view, "safetySummarySecond"),
            (QStringList{"New branches: Ask each time · Tags: Off · Rebase: Off · Cleanup: Suggest",
                         "New branches: Always · Tags: On · Rebase: Off · Cleanup: Suggest"}));
  // The configuration has no place for guarded branches, so none are promised.
  EXPECT_TRUE(shownTexts(*step.view, "guardedLabel").isEmpty());
  EXPECT_EQ(shownTexts(*step.view, "attentionSummary"),
            QStringList{"1 finding needs attention · 0 checks incomplete"});
  // The note depends on the incomplete checks: none for 0 here, and below a single note for 2, not
  // one per check.
  EXPECT_TRUE(shownTexts(*step.view, "incompleteNote").isEmpty());
  EXPECT_EQ(shownTexts(*step.view, "reviewLine"), QStringList{"api · Review removal · feature-1"});
  EXPECT_TRUE(shownTexts(*step.view, "noReviews").isEmpty());
  EXPECT_TRUE(shownTexts(*step.view, "unwatchedPath").isEmpty());

  // The counterpart of the editing sample: here several findings are open, folders are listed as
  // unwatched, and no review is queued, so "noReviews" stands where the review lines were.
  DoneStep issues(OnboardingSampleDrafts::withIssues());
  EXPECT_EQ(shownTexts(*issues.view, "attentionSummary"),
            QStringList{"4 findings need attention · 2 checks incomplete"});
  EXPECT_EQ(shownTexts(*issues.view, "incompleteNote").size(), 1);
  EXPECT_EQ(shownTexts(*issues.view, "unwatchedPath"),
            (QStringList{"/home/ada/src", "/home/ada/clients"}));
  EXPECT_EQ(shownTexts(*issues.view, "noReviews"),
            QStringList{"No repairs requested. You can review findings later."});

  // With nothing chosen the repository list gives way to a sentence on how to add some later.
  DoneStep none(nothingChosen());
  EXPECT_TRUE(shownTexts(*none.view, "repositoryName").isEmpty());
  EXPECT_EQ(shownTexts(*none.view, "nothingAdded"),
            QStringList{"Add repositories whenever you’re ready from Settings or the menu."});
}

// Compares widget pointers, not just texts: a view that rebuilt its rows on each display() would
// show the same words but drop a selection the user is about to copy.
TEST(OnboardingDoneViewTest, KeepsItsFolderPathsAndReviewLinesAcrossRedraws) {
  OnboardingDraft draft = OnboardingSampleDrafts::withIssues();
  const QString api = "/home/ada/src/api";
  // Queued before the view is built, so that one review line exists whose widget can be followed
  // through the redraw.
  ASSERT_TRUE(draft.queueReview(api, "merged"));
  DoneStep step(draft);
  const auto shown = [&](const QString& name) {
    return testing::shownChildren<QWidget>(*step.view, name);
  };
  const QList<QWidget*> paths = shown("unwatchedPath");
  const QList<QWidget*> lines = shown("reviewLine");
  ASSERT_EQ(paths.size(), 2);
  ASSERT_EQ(lines.size(), 1);
  auto* copying = qobject_cast<setup::SelectableText*>(paths[0]);
  ASSERT_NE(copying, nullptr);
  // Stands for a user in the middle of copying a path; the selection lives in the widget and is
  // lost if the widget is replaced.
  copying->selectAll();

  // A second review makes the redraw add a line, so the first must survive a real change and not
  // just a repeat of the same draft.
  ASSERT_TRUE(draft.queueReview(api, "publish"));
  step.view->display(draft, step.context, OnboardingSourceIssueDismissals(), std::nullopt);
  EXPECT_EQ(shown("unwatchedPath"), paths);
  // Only the first line is compared, since the second has no earlier widget.
  EXPECT_EQ(shown("reviewLine").first(), lines.first());
  EXPECT_EQ(shownTexts(*step.view, "reviewLine"),
            (QStringList{"api · Review removal · feature-1",
                         "api · Review publishing destination · feature-2"}));
  EXPECT_TRUE(copying->textCursor().hasSelection()) << "the selection being copied was lost";
}

// The draft stays the same throughout; only the OnboardingRepairs passed to display() differs. A
// failed repair leaves its finding open, while a successful or unavailable one takes it off the
// count, 1 down to 0, and with no review left to run the "reviewRepairs" button goes.
TEST(OnboardingDoneViewTest, ARepairThatRanCountsItsFindingAsSettledOrShowsWhyItFailed) {
  const OnboardingDraft draft = OnboardingSampleDrafts::saved();
  ASSERT_EQ(draft.reviews().size(), 1);
  const OnboardingReview review = draft.reviews().first();
  DoneStep step(draft);
  // value(0) gives an empty string when the line is not shown, so the comparison fails instead of
  // reading past the end of the list.
  const auto attention = [&] { return shownTexts(*step.view, "attentionSummary").value(0); };
  EXPECT_EQ(attention(), "1 finding needs attention · 0 checks incomplete");
  EXPECT_TRUE(shownTexts(*step.view, "reviewFailure").isEmpty());

  OnboardingRepairs repairs;
  repairs.failed(review, "the branch has commits of its own; review cleanup again");
  step.view->display(draft, step.context, {}, std::nullopt, repairs);
  EXPECT_EQ(shownTexts(*step.view, "reviewFailure"),
            QStringList{"the branch has commits of its own; review cleanup again"});
  EXPECT_EQ(attention(), "1 finding needs attention · 0 checks incomplete");

  // The button stays after a failure, so the repair can be tried again.
  EXPECT_NE(visibleChild<QPushButton>(step.view.get(), "reviewRepairs"), nullptr);

  // Recorded in the same object as the failure, so the later outcome of a review has to replace
  // the earlier one, including its error text.
  repairs.succeeded(review);  // run again, and done
  step.view->display(draft, step.context, {}, std::nullopt, repairs);
  EXPECT_TRUE(shownTexts(*step.view, "reviewFailure").isEmpty());
  EXPECT_EQ(shownTexts(*step.view, "reviewOutcome"), QStringList{"Repaired."});
  EXPECT_EQ(attention(), "0 findings need attention · 0 checks incomplete");
  // Nothing is left for "Review repairs" to do.
  EXPECT_EQ(visibleChild<QPushButton>(step.view.get(), "reviewRepairs"), nullptr);

  // A new object, so the success recorded above cannot be what settles the finding here.
  OnboardingRepairs gone;
  gone.unavailable(review);
  step.view->display(draft, step.context, {}, std::nullopt, gone);
  EXPECT_EQ(shownTexts(*step.view, "reviewOutcome"),
            QStringList{"Nothing left to repair: the last scan no longer shows it."});
  // Nothing is left of it either.
  EXPECT_EQ(attention(), "0 findings need attention · 0 checks incomplete");
  EXPECT_EQ(visibleChild<QPushButton>(step.view.get(), "reviewRepairs"), nullptr);
}

TEST(OnboardingDoneViewTest, TheAttentionLineCountsInTheSingularForOne) {
  EXPECT_EQ(OnboardingDoneView::attentionLine(1, 1),
            "1 finding needs attention · 1 check incomplete");
  EXPECT_EQ(OnboardingDoneView::attentionLine(0, 2),
            "0 findings need attention · 2 checks incomplete");
  // 11 ends in the digit 1 but takes the plural, and so does 0: only exactly one is singular.
  EXPECT_EQ(OnboardingDoneView::attentionLine(11, 0),
            "11 findings need attention · 0 checks incomplete");
}

// A review holds just the id of its repository, and the name is looked up in the draft. When the
// draft does not know the id, the id itself is shown.
TEST(OnboardingDoneViewTest, AReviewOfARemovedRepositoryNamesItsId) {
  OnboardingDraft draft = OnboardingSampleDrafts::editing();
  const OnboardingReview review = draft.reviews().first();
  EXPECT_EQ(OnboardingDoneView::reviewLine(draft, review), "api · Review removal · feature-1");
  // A copy with only the id and the kind changed, so "feature-1" must stay at the end while the
  // words before it change.
  OnboardingReview elsewhere = review;
  elsewhere.repositoryID = "/gone";
  elsewhere.kind = OnboardingReviewKind::PruneWorktrees;
  EXPECT_EQ(OnboardingDoneView::reviewLine(draft, elsewhere), "/gone · Review old records · feature-1");
  elsewhere.kind = OnboardingReviewKind::Publish;
  EXPECT_EQ(OnboardingDoneView::reviewLine(draft, elsewhere),
            "/gone · Review publishing destination · feature-1");
}

TEST(OnboardingDoneViewTest, OnceSavedItCountsTheWatchedAndShowsTheMenuBadge) {
  DoneStep step(OnboardingSampleDrafts::saved());
  // One watched before, two added.
  EXPECT_EQ(shownTexts(*step.view, "watchingCount"), QStringList{"Watching 3 repositories"});
  EXPECT_EQ(shownTexts(*step.view, "menuBadge"), QStringList{"Orvane 5"});
  EXPECT_EQ(shownTexts(*step.view, "stepSubtitle"),
            QStringList{"Your selection is saved. orvane stays in your menu bar."});
  // The number passed in wins over the 3 that the draft would give.
  DoneStep counted(OnboardingSampleDrafts::saved(), 12);
  EXPECT_EQ(shownTexts(*counted.view, "watchingCount"), QStringList{"Watching 12 repositories"});
  // No count and a count of zero differ: the first shows the bare name, the second still shows its
  // 0.
  EXPECT_EQ(OnboardingDoneView::badgeText(std::nullopt), "Orvane");
  EXPECT_EQ(OnboardingDoneView::badgeText(0), "Orvane 0");

  // Without a menu to open and without reviews: only "Done".
  OnboardingDraft plain = OnboardingSampleDrafts::found();
  // saved() takes what prepareFinish() returns, so the two have to run in this order to reach the
  // saved state.
  plain.saved(plain.prepareFinish());
  DoneStep bare(plain, std::nullopt, false);
  EXPECT_EQ(bare.footer(), QStringList{"Done"});
  // With "Done" as the only button, Return runs the close closure.
  QTest::keyClick(bare.view.get(), Qt::Key_Return);
  EXPECT_EQ(bare.calls, QStringList{"close"});
}

// The closures only log and leave the draft as it is, so one step can be clicked and typed at
// several times. Return acts as the forward button, which is why "finish" appears twice, and
// Escape cancels.
TEST(OnboardingDoneViewTest, ButtonsAndKeysCallTheirClosures) {
  DoneStep step(OnboardingSampleDrafts::editing());
  click(visibleChild<QPushButton>(step.view.get(), "back"));
  click(visibleChild<QPushButton>(step.view.get(), "finish"));
  QTest::keyClick(step.view.get(), Qt::Key_Return);
  QTest::keyClick(step.view.get(), Qt::Key_Escape);
  EXPECT_EQ(step.calls, (QStringList{"back", "finish", "finish", "cancel"}));
  DoneStep saved(OnboardingSampleDrafts::saved());
  click(visibleChild<QPushButton>(saved.view.get(), "reviewRepairs"));
  click(visibleChild<QPushButton>(saved.view.get(), "openMenu"));
  click(visibleChild<QPushButton>(saved.view.get(), "done"));
  // Once saved there is nothing to cancel: Escape must add no fourth entry to the three clicks.
  QTest::keyClick(saved.view.get(), Qt::Key_Escape);
  EXPECT_EQ(saved.calls, (QStringList{"reviewRepairs", "openMenu", "close"}));
}

// Selecting by mouse may stay possible; what is ruled out is selecting by keyboard, for which Qt
// shows a text cursor, and stopping at a text with Tab. The two drafts bring up different texts:
// unwatched folders in one, a failed repair in the other.
TEST(OnboardingDoneViewTest, ItsReadOnlyTextsShowNoTextCursorAndTabPassesThemBy) {
  OnboardingRepairs repairs;
  const OnboardingDraft saved = OnboardingSampleDrafts::saved();
  repairs.failed(saved.reviews().first(),
                 "the branch has commits of its own; review cleanup again");
  for (const OnboardingDraft& draft : {OnboardingSampleDrafts::withIssues(), saved}) {
    DoneStep step(draft);
    step.view->display(draft, step.context, {}, std::nullopt, repairs);
    step.view->show();
    step.view->activateWindow();
    // The focus widget read further down is only meaningful once the window is active.
    ASSERT_TRUE(
        testing::waitUntil([&] { return step.view->isActiveWindow(); }, "the step to be active"));
    QStringList texts;
    for (QWidget* text : testing::shownChildren<QWidget>(*step.view, {})) {
      const auto* label = qobject_cast<QLabel*>(text);
      const auto* selectable = qobject_cast<SelectableText*>(text);
      if (!label && !selectable) continue;
      texts << text->objectName();
      const Qt::TextInteractionFlags flags =
          label ? label->textInteractionFlags() : selectable->textInteractionFlags();
      EXPECT_FALSE(flags & Qt::TextSelectableByKeyboard)
          << text->objectName().toStdString() << " shows a text cursor once it has the keyboard";
      EXPECT_FALSE(text->focusPolicy() & Qt::TabFocus) << text->objectName().toStdString();
    }
    // Guards the loop above, which would pass without checking anything if none of these texts
    // were shown.
    EXPECT_TRUE(texts.contains("unwatchedPath") || texts.contains("reviewFailure"))
        << texts.join(" ").toStdString();
    // May be null when nothing has the focus. Both casts then give null and the check passes, and
    // the message that dereferences it is built only on failure.
    const QWidget* focused = QApplication::focusWidget();
    EXPECT_FALSE(qobject_cast<const QLabel*>(focused) ||
                 qobject_cast<const SelectableText*>(focused))
        << "the keyboard starts on the text " << focused->objectName().toStdString();
  }
}

// Goes through every sample, so a phase added to OnboardingSampleDrafts::all() is covered without
// a change here.
TEST(OnboardingDoneViewTest, EveryStateFitsTheWindowAndReadsInBothAppearances) {
  for (const OnboardingSampleDraft& sample : OnboardingSampleDrafts::all()) {
    SCOPED_TRACE(sample.phase.toStdString());
    DoneStep step(sample.draft);
    testing::expectFitsAndReads(*step.view);
  }
}

}  // namespace
}  // namespace orvane
