/*
 * Draws the final setup step and the small widgets it is made of. The constructor builds the
 * widgets for both phases, before and after saving, and then calls display, which switches parts
 * on or off and fills in texts from a completion state computed out of the draft. Repository
 * cards, unwatched paths and review lines sit in keyed columns, which are handed the ids or
 * positions of the current items along with one function that creates an entry and one that fills
 * it. Clicks go out through the actions given at construction, so the view itself does not change
 * the draft.
 */
#include "app/ui/setup/onboarding_done_view.h"

#include <algorithm>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/foundation/shown_text.h"
#include "app/ui/activity_indicator.h"
#include "app/ui/setup/onboarding_added_rows.h"
#include "app/ui/setup/onboarding_labels.h"
#include "app/ui/setup/setup_symbols.h"
#include "app/ui/view_style.h"

namespace orvane {

namespace {

// Publish leaves the switch and shares the final return, so the function has a result on every
// path.
QString reviewTitle(OnboardingReviewKind kind) {
  switch (kind) {
    case OnboardingReviewKind::PruneWorktrees: return QObject::tr("Review old records");
    case OnboardingReviewKind::Cleanup: return QObject::tr("Review removal");
    case OnboardingReviewKind::Publish: break;
  }
  return QObject::tr("Review publishing destination");
}

}  // namespace

// The parts start with empty or pending values, as the card does not know its repository until
// display is called. They are created without a parent; adding them to the card's column hands
// them over to the card, which then deletes them.
OnboardingDoneRepositoryCard::OnboardingDoneRepositoryCard(QWidget* parent)
    : QGroupBox(parent),
      label_(new OnboardingRepositoryLabel({})),
      production_(new setup::SymbolLabel(setup::Symbol::LockShield, tr("Production · All worktrees"),
                                         QStringLiteral("productionLabel"))),
      summary_(new OnboardingSafetySummary({})),
      check_(new OnboardingCheckLabel(OnboardingCheckStatus::Pending)),
      message_(setup::text({}, QStringLiteral("repositoryMessage"), TextSize::Caption)) {
  setObjectName(QStringLiteral("doneCard"));
  QVBoxLayout* column = setup::boxColumn(this, 8);
  // Guarded branch patterns are not listed: the configuration has no place
  // for them, so this summary of what is saved must not promise them.
  for (QWidget* entry :
       std::initializer_list<QWidget*>{label_, production_, summary_, check_, message_}) {
    column->addWidget(entry);
  }
}

// Sets each part again on every call, because a card can be filled more than once and must not
// keep the state of an earlier draw.
void OnboardingDoneRepositoryCard::display(const OnboardingDraft& draft,
                                           const OnboardingScreenContext& context,
                                           const OnboardingRow& row) {
  label_->setRepository(row.repository);
  const auto policy = draft.policies().constFind(row.id());
  // A repository may have no policy entry. The iterator must not be dereferenced in that case, so
  // the production mark tests this flag first and stays hidden without an entry.
  const bool hasPolicy = policy != draft.policies().cend();
  production_->setVisible(hasPolicy && policy->production);
  summary_->setSafety(draft.effectiveSafety(row.id()));
  check_->setStatus(row.check);
  const auto message = context.repositoryMessages.constFind(row.id());
  message_->setVisible(message != context.repositoryMessages.cend());
  // Without a message the label keeps its former text, which does no harm because the line above
  // has just hidden it.
  if (message != context.repositoryMessages.cend()) message_->setText(*message);
}

// Title and subtitle go to the base class empty because display sets them for the current phase.
// The keyed columns start on null pointers and get their real containers in the body, so display
// must not run before those assignments. The actions finish, back, cancel, reviewRepairs and close
// have to be set, since they are called without a test and an empty std::function throws; openMenu
// may be empty.
OnboardingDoneView::OnboardingDoneView(const OnboardingDraft& draft,
                                       const OnboardingScreenContext& context,
                                       const OnboardingSourceIssueDismissals& sourceDismissals,
                                       std::optional<qint64> savedRepositoryCount,
                                       OnboardingDoneActions actions, QWidget* parent)
    : OnboardingStepLayout(5, QString(), QString(), parent),
      actions_(std::move(actions)),
      savedCount_(new QWidget),
      watching_(setup::text({}, QStringLiteral("watchingCount"), TextSize::Title2)),
      badge_(styledLabel({}, TextSize::Title, QStringLiteral("menuBadge"))),
      accessSummary_(setup::text({}, QStringLiteral("accessSummary"))),
      cards_(nullptr, nullptr),
      nothingAdded_(setup::text(
          tr("Add repositories whenever you’re ready from Settings or the menu."),
          QStringLiteral("nothingAdded"))),
      attention_(setup::text({}, QStringLiteral("attentionSummary"))),
      incomplete_(setup::secondaryText(tr("Incomplete checks do not prevent saving. Waiting counts "
                                          "remain unknown until checks finish."),
                                       QStringLiteral("incompleteNote"), TextSize::Caption)),
      unwatched_(new QWidget),
      unwatchedPaths_(nullptr, nullptr),
      noReviews_(setup::text(tr("No repairs requested. You can review findings later."),
                             QStringLiteral("noReviews"))),
      reviewLines_(nullptr, nullptr),
      saveError_(new QWidget),
      saveErrorText_(new setup::SelectableText({}, QStringLiteral("saveErrorText"), TextSize::Body)),
      saving_(new QWidget),
      cancel_(setup::button(tr("Cancel setup"), QStringLiteral("cancelSetup"))),
      back_(setup::button(tr("Back"), QStringLiteral("back"))),
      finish_(setup::button({}, QStringLiteral("finish"))),
      reviewRepairs_(setup::button(tr("Review repairs"), QStringLiteral("reviewRepairs"))),
      openMenu_(setup::button(tr("Open menu"), QStringLiteral("openMenu"))),
      done_(setup::button(tr("Done"), QStringLiteral("done"))) {
  setObjectName(QStringLiteral("doneView"));

  // The saved phase's heading, illustration and caption, as three entries.
  savedCount_->setObjectName(QStringLiteral("savedSummary"));
  auto* saved = new QVBoxLayout(savedCount_);
  saved->setContentsMargins(0, 0, 0, 0);
  saved->setSpacing(kEntrySpacing);
  saved->addWidget(watching_);
  // Kept as a member as well, since display renews its accessible name whenever the waiting count
  // is redrawn.
  auto* illustration = illustration_ = new QWidget;
  illustration->setObjectName(QStringLiteral("menuIllustration"));
  auto* picture = new QHBoxLayout(illustration);
  picture->setContentsMargins(0, 0, 0, 0);
  auto* badge = new setup::RoundedPanel(setup::RoundedPanel::Fill::QuaternaryFill,
                                        QStringLiteral("menuBadgePanel"));
  badge->column()->setContentsMargins(12, 12, 12, 12);
  // Works on a copy of the label's own font, so the size given by the title style stays and only
  // the weight changes.
  QFont bold = badge_->font();
  bold.setBold(true);
  badge_->setFont(bold);
  badge->column()->addWidget(badge_);
  picture->addWidget(badge);
  picture->addWidget(setup::text(tr("Look for Orvane in your menu bar"),
                                 QStringLiteral("menuHint")),
                     1);
  saved->addWidget(illustration);
  saved->addWidget(setup::secondaryText(
      tr("Menu bar illustration. The live count updates after scanning."),
      QStringLiteral("illustrationCaption"), TextSize::Caption));
  addEntry(savedCount_);

  // Reserves the height of one text line, so an empty summary does not collapse and shift the
  // entries below once its text arrives.
  accessSummary_->setMinimumHeight(accessSummary_->fontMetrics().height());
  addEntry(accessSummary_);
  {
    // The container is needed by itself here, as it becomes an entry of the step, while the column
    // inside it receives the cards. The braces keep both names local.
    auto [container, column] = setup::column(QStringLiteral("doneCards"), kEntrySpacing);
    addEntry(container);
    cards_ = setup::KeyedColumn<QString, OnboardingDoneRepositoryCard>(container, column);
  }
  addEntry(nothingAdded_);
  addEntry(attention_);
  addEntry(incomplete_);

  unwatched_->setObjectName(QStringLiteral("unwatchedFolders"));
  auto* unwatched = new QVBoxLayout(unwatched_);
  unwatched->setContentsMargins(0, 0, 0, 0);
  unwatched->addWidget(setup::text(
      tr("New repositories in these folders will not be added automatically:"),
      QStringLiteral("unwatchedTitle")));
  // Keyed by the root's id rather than its path or position, so a line stays with its folder when
  // other folders come or go.
  unwatchedPaths_ = setup::keyedColumn<QUuid, setup::SelectableText>(
      unwatched, QStringLiteral("unwatchedPaths"), unwatched->spacing());
  addEntry(unwatched_);

  auto* reviews = new QGroupBox(tr("Requested reviews"));
  reviews->setObjectName(QStringLiteral("requestedReviews"));
  QVBoxLayout* reviewColumn = setup::boxColumn(reviews, 8);
  reviewColumn->addWidget(noReviews_);
  // Reviews are keyed by their index in the draft's list. A line therefore belongs to a position,
  // not to a certain review, and display must refill it completely.
  reviewLines_ = setup::keyedColumn<qsizetype, OnboardingReviewLine>(
      reviewColumn, QStringLiteral("reviewLines"), 8);
  reviewColumn->addWidget(setup::secondaryText(
      tr("Finish only saves. Each review needs a fresh access, protection and state check, then "
         "an individual confirmation. Unavailable reviews can be skipped."),
      QStringLiteral("reviewsCaption"), TextSize::Caption));
  addEntry(reviews);

  saveError_->setObjectName(QStringLiteral("saveError"));
  auto* error = new QVBoxLayout(saveError_);
  error->setContentsMargins(0, 0, 0, 0);
  auto* failed = new setup::SymbolLabel(setup::Symbol::Warning,
                                        tr("Your selection could not be saved. Your draft is kept."),
                                        QStringLiteral("saveFailed"));
  errorColoured(failed->label());  // the symbol takes the red of its text
  error->addWidget(failed);
  error->addWidget(saveErrorText_);
  addEntry(saveError_);

  saving_->setObjectName(QStringLiteral("saving"));
  auto* spinning = new QHBoxLayout(saving_);
  spinning->setContentsMargins(0, 0, 0, 0);
  spinning->addWidget(new ActivityIndicator(saving_));
  spinning->addWidget(setup::text(tr("Saving your selection…"), QStringLiteral("savingText")), 1);
  addEntry(saving_);

  footer()->addWidget(cancel_);
  footer()->addWidget(back_);
  footer()->addWidget(reviewRepairs_);
  // The stretch parts the footer: cancel, back and review repairs stay on the leading side, and
  // the buttons that open the menu, finish or close go to the trailing side. Buttons of both
  // phases are added here, and display hides those that do not apply.
  footer()->addStretch(1);
  footer()->addWidget(openMenu_);
  footer()->addWidget(finish_);
  footer()->addWidget(done_);
  // The connections use the view as context, so they end with it, and each lambda reads actions_
  // at the time of the click.
  connect(cancel_, &QPushButton::clicked, this, [this] { actions_.cancel(); });
  connect(back_, &QPushButton::clicked, this, [this] { actions_.back(); });
  connect(finish_, &QPushButton::clicked, this, [this] { actions_.finish(); });
  connect(reviewRepairs_, &QPushButton::clicked, this, [this] { actions_.reviewRepairs(); });
  connect(openMenu_, &QPushButton::clicked, this, [this] {
    if (actions_.openMenu) actions_.openMenu();
  });
  connect(done_, &QPushButton::clicked, this, [this] { actions_.close(); });
  // Comes last because it needs the widgets and columns set up above. It passes no repairs, so the
  // default empty value applies, and results of repairs have to come with a later call to display.
  display(draft, context, sourceDismissals, savedRepositoryCount);
}

// Unknown and zero are told apart: no value gives "Orvane", a count of 0 gives "Orvane 0", and 3
// gives "Orvane 3".
QString OnboardingDoneView::badgeText(const std::optional<qint64>& waitingCount) {
  return waitingCount ? tr("Orvane %1").arg(*waitingCount) : tr("Orvane");
}

// Both halves are present even at zero, and only exactly one takes the singular: 1 and 0 give "1
// finding needs attention · 0 checks incomplete".
QString OnboardingDoneView::attentionLine(qint64 findings, qint64 incompleteChecks) {
  const QString open = findings == 1 ? tr("1 finding needs attention")
                                     : tr("%1 findings need attention").arg(findings);
  const QString checks = incompleteChecks == 1 ? tr("1 check incomplete")
                                               : tr("%1 checks incomplete").arg(incompleteChecks);
  return open + QStringLiteral(" · ") + checks;
}

QString OnboardingDoneView::reviewLine(const OnboardingDraft& draft,
                                       const OnboardingReview& review) {
  // The id stands in for the name if the draft has no row for the review's repository, so the line
  // still says what it refers to.
  QString name = review.repositoryID;
  for (const OnboardingRow& row : draft.repositories()) {
    if (row.id() == review.repositoryID) {
      name = row.repository.name;
      break;
    }
  }
  // The three values are filled in by one arg call, not a chain of calls. A name or target that
  // itself contains "%2" is therefore shown as it is instead of being taken for a placeholder.
  return tr("%1 · %2 · %3")
      .arg(shownLine(name), reviewTitle(review.kind), shownLine(review.target));
}

// The outcome and the failure have labels of their own, because the repairs report them
// separately. The failure text is selectable so that it can be copied.
OnboardingReviewLine::OnboardingReviewLine(QWidget* parent)
    : QWidget(parent),
      line_(setup::text({}, QStringLiteral("reviewLine"))),
      outcome_(setup::secondaryText({}, QStringLiteral("reviewOutcome"), TextSize::Caption)),
      failure_(selectable(
          errorColoured(styledLabel({}, TextSize::Caption, QStringLiteral("reviewFailure"))))) {
  setObjectName(QStringLiteral("reviewEntry"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(line_);
  column->addWidget(outcome_);
  column->addWidget(failure_);
}

// Writes all three labels each time, since the line may have shown another review at this position
// before.
void OnboardingReviewLine::display(const QString& line, const OnboardingRepairs& repairs,
                                   const OnboardingReview& review) {
  line_->setText(line);
  // An empty optional compares unequal to both outcomes, so a review without a result leaves the
  // note empty and its label hidden. Outcomes other than the two tested here do the same.
  const std::optional<OnboardingRepairs::Outcome> outcome = repairs.outcome(review);
  QString note;
  if (outcome == OnboardingRepairs::Outcome::Repaired) {
    note = tr("Repaired.");
  } else if (outcome == OnboardingRepairs::Outcome::Unavailable) {
    note = tr("Nothing left to repair: the last scan no longer shows it.");
  }
  outcome_->setText(note);
  outcome_->setVisible(!note.isEmpty());
  const std::optional<QString> failure = repairs.failure(review);
  // The text is cleared when there is no failure, so an old message does not linger in the hidden
  // label.
  failure_->setText(shownText(failure.value_or(QString())));
  failure_->setVisible(failure.has_value());
}

// Can be called any number of times: it adds no fixed widgets, it only updates those the
// constructor made and lets the keyed columns match the current lists. The rows, counts, finish
// title and permission to finish come from one completion state, so the parts agree with each
// other.
void OnboardingDoneView::display(const OnboardingDraft& draft,
                                 const OnboardingScreenContext& context,
                                 const OnboardingSourceIssueDismissals& sourceDismissals,
                                 std::optional<qint64> savedRepositoryCount,
                                 const OnboardingRepairs& repairs) {
  const OnboardingCompletionState state(draft, sourceDismissals, repairs);
  const bool saved = draft.phase() == OnboardingPhase::Saved;
  setTitle(saved ? tr("You’re ready") : tr("Ready to watch"));
  setSubtitle(saved ? tr("Your selection is saved. orvane stays in your menu bar.")
                    : tr("Save your selection. Nothing will be pushed or removed."));

  savedCount_->setVisible(saved);
  // The count passed in wins over the one worked out from the draft. Only a missing value falls
  // back, so a saved count of 0 is shown as 0.
  watching_->setText(
      tr("Watching %1 repositories").arg(savedRepositoryCount.value_or(state.watchedCount)));
  badge_->setText(badgeText(state.waitingCount));
  // Joins badge and hint for screen readers, for example "Orvane 3, Look for Orvane in your menu
  // bar". It is built from the same count as the badge and must be renewed with it.
  illustration_->setAccessibleName(
      badgeText(state.waitingCount) + QStringLiteral(", ") + tr("Look for Orvane in your menu bar"));

  accessSummary_->setText(context.accessSummary);
  // The ids are taken from state.rows in order, so the index given to the second function finds
  // the row that belongs to the card.
  cards_.show(
      idsOf(state.rows), [](qsizetype) { return new OnboardingDoneRepositoryCard; },
      [&](OnboardingDoneRepositoryCard* card, qsizetype i) {
        card->display(draft, context, state.rows[i]);
      });
  nothingAdded_->setVisible(state.rows.isEmpty());
  attention_->setText(attentionLine(state.attentionCount, state.incompleteCheckCount));
  incomplete_->setVisible(state.incompleteCheckCount >= 1);

  // Two lists filled in step: the ids serve as keys and the pointers give the paths, so entry i
  // must mean the same root in both.
  QList<const OnboardingRoot*> unwatched;
  QList<QUuid> unwatchedIDs;
  for (const OnboardingRoot& root : draft.roots()) {
    // A folder counts as watched only when its search is complete; one in any other status is
    // listed as not watched.
    if (root.status == OnboardingSearchStatus::Complete) continue;
    unwatched.append(&root);
    unwatchedIDs.append(root.id);
  }
  unwatchedPaths_.show(
      unwatchedIDs,
      [](qsizetype) {
        return new setup::SelectableText({}, QStringLiteral("unwatchedPath"), TextSize::Caption);
      },
      [&](setup::SelectableText* path, qsizetype i) {
        path->setText(shownLine(unwatched[i]->path));
      });
  unwatched_->setVisible(!unwatched.isEmpty());

  noReviews_->setVisible(draft.reviews().isEmpty());
  QList<qsizetype> positions;
  // The keys are simply 0, 1, 2 and so on, one for each review.
  for (qsizetype i = 0; i < draft.reviews().size(); ++i) positions.append(i);
  reviewLines_.show(
      positions, [](qsizetype) { return new OnboardingReviewLine; },
      [&](OnboardingReviewLine* line, qsizetype i) {
        const OnboardingReview& review = draft.reviews()[i];
        line->display(reviewLine(draft, review), repairs, review);
      });
  // False for an empty list, so the repair button stays hidden when no review was requested.
  const bool repairsWait = std::any_of(draft.reviews().cbegin(), draft.reviews().cend(),
                                       [&](const OnboardingReview& r) { return repairs.waits(r); });

  saveError_->setVisible(draft.saveError().has_value());
  saveErrorText_->setText(shownText(draft.saveError().value_or(QString())));
  saving_->setVisible(draft.phase() == OnboardingPhase::Saving);

  // Cancel and back follow the same condition as finish: when the state does not allow finishing,
  // none of the three can be clicked. After saving they are hidden altogether.
  for (QPushButton* button : {cancel_, back_, finish_}) {
    button->setVisible(!saved);
    button->setEnabled(state.canFinish);
  }
  finish_->setText(state.finishTitle);
  // Once every review was repaired or found gone, a click would do nothing.
  reviewRepairs_->setVisible(saved && repairsWait);
  // Needs both a saved selection and an action to run, so the button does not appear where there
  // is no menu.
  openMenu_->setVisible(saved && bool(actions_.openMenu));
  done_->setVisible(saved);
  // The key buttons must follow the phase, as cancel and finish are hidden once saved. From then
  // on there is no cancel button to name, and done takes the place of finish.
  setKeyButtons(saved ? nullptr : cancel_, saved ? done_ : finish_);
}

}  // namespace orvane
