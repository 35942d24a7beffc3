/*
 * Shows one finding of one repository and turns its buttons into calls on the callbacks it was
 * given. display() stores copies of the draft, the row, the finding and the review answers;
 * render() then sets the changing widgets from those copies and from the flag that says whether
 * the guidance is open. The click handlers read the same copies, so display() has to run before a
 * button can be used. A request for a review's availability goes out when the guidance opens or
 * the draft's revision changes under it, and the answer arrives as a status in a later display().
 */
#include "app/ui/setup/onboarding_problem_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

#include "app/core/foundation/shown_text.h"
#include "app/ui/activity_indicator.h"
#include "app/ui/literal_text.h"
#include "app/ui/setup/setup_symbols.h"
#include "app/ui/view_style.h"

namespace orvane {

// Builds the widgets once; texts that depend on the finding start empty. It must not call
// render(), which dereferences the draft, row and finding that only display() fills in.
OnboardingProblemRow::OnboardingProblemRow(const OnboardingProblemActions& actions,
                                           QWidget* parent)
    : QWidget(parent),
      actions_(actions),
      message_(setup::text({}, QStringLiteral("findingMessage"))),
      ignored_(setup::secondaryText(tr("Ignored for this setup"), QStringLiteral("findingIgnored"),
                                    TextSize::Caption)),
      ignore_(setup::button(tr("Ignore"), QStringLiteral("ignoreFinding"))),
      resolve_(setup::button(tr("Resolve…"), QStringLiteral("resolveFinding"))),
      queued_(new setup::SymbolLabel(setup::Symbol::Clock, tr("Review requested after setup"),
                                     QStringLiteral("reviewRequested"))),
      details_(new setup::DetailsDisclosure({})),
      guidance_(new QWidget),
      guidanceText_(setup::text({}, QStringLiteral("guidance"))),
      target_(new setup::SelectableText({}, QStringLiteral("findingTarget"), TextSize::Caption)),
      check_(setup::button(tr("Check again"), QStringLiteral("checkAgain"))),
      review_(setup::button({}, QString())),
      folderRow_(new QWidget),
      removeSource_(new QToolButton),
      checking_(new QWidget),
      availabilityText_(setup::text({}, QStringLiteral("availability"), TextSize::Caption)),
      availabilityHint_(
          setup::secondaryText({}, QStringLiteral("availabilityHint"), TextSize::Caption)) {
  setObjectName(QStringLiteral("findingRow"));
  ignored_->setWordWrap(false);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->addWidget(divider());
  auto* top = new QHBoxLayout;
  top->addWidget(message_, 1, Qt::AlignTop);
  top->addWidget(ignored_, 0, Qt::AlignTop);
  top->addWidget(ignore_, 0, Qt::AlignTop);
  top->addWidget(resolve_, 0, Qt::AlignTop);
  column->addLayout(top);
  column->addWidget(queued_);
  column->addWidget(details_);

  guidance_->setObjectName(QStringLiteral("findingGuidance"));
  auto* lines = new QVBoxLayout(guidance_);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(10);
  lines->addWidget(guidanceText_);
  lines->addWidget(target_);
  auto* buttons = new QHBoxLayout;
  QPushButton* open = setup::button(tr("Open folder"), QStringLiteral("openFolder"));
  buttons->addWidget(open);
  buttons->addWidget(check_);
  buttons->addWidget(review_);
  buttons->addStretch(1);
  lines->addLayout(buttons);
  review_->setToolTip(tr("Requests an individual review after saving; nothing is changed now."));

  auto* folder = new QHBoxLayout(folderRow_);
  folder->setContentsMargins(0, 0, 0, 0);
  QPushButton* choose = setup::button(tr("Choose another folder…"), QStringLiteral("chooseFolder"));
  folder->addWidget(choose);
  removeSource_->setObjectName(QStringLiteral("removeSourceMenu"));
  removeSource_->setText(tr("Remove source"));
  removeSource_->setPopupMode(QToolButton::InstantPopup);
  // setMenu() does not take ownership, so the menu is given the button as its parent.
  removeSource_->setMenu(new QMenu(removeSource_));
  folder->addWidget(removeSource_);
  folder->addStretch(1);
  lines->addWidget(folderRow_);

  checking_->setObjectName(QStringLiteral("checkingAvailability"));
  auto* wait = new QHBoxLayout(checking_);
  wait->setContentsMargins(0, 0, 0, 0);
  wait->addWidget(new ActivityIndicator(checking_));
  wait->addWidget(setup::text(tr("Checking current access and protection…"),
                              QStringLiteral("checkingAvailabilityText")),
                  1);
  lines->addWidget(checking_);
  lines->addWidget(availabilityText_);
  lines->addWidget(availabilityHint_);
  // The progress shown while the host is asked again and the answer that
  // follows take one height, so an answer does not move what lies below.
  const int answerLine =
      std::max({checking_->sizeHint().height(), availabilityText_->fontMetrics().height(),
                availabilityHint_->fontMetrics().height()});
  for (QWidget* line : {checking_, static_cast<QWidget*>(availabilityText_),
                        static_cast<QWidget*>(availabilityHint_)}) {
    // Only a minimum: with hints of 20, 15 and 15 each of the three gets 20, and a longer answer
    // can still grow.
    line->setMinimumHeight(answerLine);
  }
  column->addWidget(guidance_);

  // Row and finding are looked up at the click, not captured here, so the intent names what the
  // latest display() stored.
  connect(ignore_, &QPushButton::clicked, this, [this] {
    actions_.send(OnboardingProblemIntent::ignore(row_->id(), finding_->id));
  });
  connect(resolve_, &QPushButton::clicked, this, [this] {
    // Flipped first, because requestIfOpen() does nothing while the guidance is closed: opening
    // asks for availability, closing asks for nothing.
    resolving_ = !resolving_;
    requestIfOpen();
    render();
  });
  connect(open, &QPushButton::clicked, this, [this] { actions_.openFolder(row_->repository.path); });
  connect(check_, &QPushButton::clicked, this, [this] { actions_.checkRepository(row_->id()); });
  // Only sends the request. The row reads as queued once a later display() brings a draft whose
  // state says so.
  connect(review_, &QPushButton::clicked, this, [this] {
    actions_.send(OnboardingProblemIntent::queueReview(row_->id(), finding_->id));
  });
  connect(choose, &QPushButton::clicked, this, [this] { actions_.addFolders(); });
}

QString OnboardingProblemRow::reviewButtonName(const OnboardingReview& review) {
  return QStringLiteral("onboarding.queue.") + review.repositoryID + QStringLiteral(".") +
         review.findingID;
}

// Read from the row's own data, so pressing Ignore changes nothing on screen until display()
// brings a row that contains the id.
bool OnboardingProblemRow::isIgnored() const {
  return row_->ignoredFindings.contains(finding_->id);
}

// An ignored finding keeps its open flag but its guidance is hidden, so nothing is asked for it;
// nor is anything asked where the state offers no review.
void OnboardingProblemRow::requestIfOpen() {
  if (!resolving_ || isIgnored()) return;
  const OnboardingProblemState state(*draft_, *row_, *finding_);
  if (state.review) actions_.requestAvailability(*state.review);
}

void OnboardingProblemRow::display(const OnboardingDraft& draft, const OnboardingRow& row,
                                   const OnboardingFinding& finding,
                                   const QList<OnboardingReviewStatus>& statuses) {
  // Compared before draft_ is overwritten. With revision 7 stored, a draft at 8 asks again, while
  // a draft still at 7 that only brings new answers just redraws; otherwise each answer would set
  // off another request. The first call has no stored draft and asks nothing.
  const bool revised = draft_ && draft_->revision() != draft.revision();
  draft_ = draft;
  row_ = row;
  finding_ = finding;
  statuses_ = statuses;
  if (revised) requestIfOpen();
  render();
}

void OnboardingProblemRow::render() {
  const OnboardingProblemState state(*draft_, *row_, *finding_);
  const bool ignored = isIgnored();
  message_->setText(shownText(finding_->message));
  ignored_->setVisible(ignored);
  ignore_->setVisible(!ignored);
  resolve_->setVisible(!ignored);
  queued_->setVisible(state.queued);
  // While the guidance offers the review, the line saying it was requested
  // keeps its room, so requesting it does not move the page under the pointer.
  QSizePolicy queuedRoom = queued_->sizePolicy();
  // Worked out on each render, so the hidden line gives its room back once the guidance closes or
  // no review is offered.
  queuedRoom.setRetainSizeWhenHidden(resolving_ && !ignored && state.review && state.reviewTitle);
  queued_->setSizePolicy(queuedRoom);
  details_->setVisible(finding_->details.has_value());
  details_->setDetails(shownText(finding_->details.value_or(QString())));

  guidance_->setVisible(resolving_ && !ignored);
  guidanceText_->setText(state.guidance);
  target_->setText(shownLine(finding_->target));
  check_->setEnabled(row_->check != OnboardingCheckStatus::Checking);
  // Empty either because there is no review to ask about or because no status counts as current
  // for this draft; the progress line below appears only in the second case.
  const std::optional<OnboardingReviewAvailability> answer =
      state.review ? OnboardingReviewStatus::current(statuses_, *state.review, *draft_) : std::nullopt;
  review_->setVisible(state.review && state.reviewTitle);
  if (state.review && state.reviewTitle) {
    review_->setText(*state.reviewTitle);
    review_->setObjectName(reviewButtonName(*state.review));
  }
  const bool reviewable = answer && answer->isAvailable() && !state.queued;
  // A focused button that turns disabled hands the focus on to the next
  // control, and the page scrolls to show that one: the row keeps it instead.
  if (!reviewable && window()->focusWidget() == review_) setFocus(Qt::OtherFocusReason);
  // Has to follow the focus move: disabling first would already have passed the focus on.
  review_->setEnabled(reviewable);

  const bool folder = finding_->kind == OnboardingFindingKind::FolderUnavailable;
  folderRow_->setVisible(folder);
  if (folder) {
    QList<std::pair<QUuid, QString>> sources;
    for (const OnboardingRoot& root : draft_->roots()) {
      // Only roots named in the row's sources are offered: with roots A, B and C and row sources A
      // and C, the menu lists A and C in draft order.
      if (row_->sources.contains(root.id)) sources.append({root.id, root.path});
    }
    if (sources != menuSources_) {
      QMenu* menu = removeSource_->menu();
      // An entry may be the one being chosen right now: it goes once that is done.
      for (QAction* entry : menu->actions()) {
        menu->removeAction(entry);
        entry->deleteLater();
      }
      for (const auto& [id, path] : sources) {
        menu->addAction(literalButtonText(shownLine(path)), this,
                        [this, id] { actions_.removeSource(OnboardingScope::root(id)); });
      }
      menuSources_ = sources;
    }
  }

  checking_->setVisible(state.review && !answer);
  // What the host answered, or why no review is offered.
  QString note, hint;
  // At most one of the two texts is filled: a refusal gives the note, an available review the
  // hint. While the answer is awaited both stay empty and only the progress shows.
  if (state.review && answer) {
    if (!answer->isAvailable()) {
      note = shownText(answer->reason().value_or(QString()));
    } else {
      hint = answer->requiresTypedName()
                 ? tr("Review requires the repository name typed and a fresh state check.")
                 : tr("Review rechecks access, protection and repository state before "
                      "confirmation.");
    }
  } else if (!state.review && state.reviewTitle && !finding_->dirty) {
    // Reached when the state has a title for a review but offers none; a finding marked dirty gets
    // no note.
    note = tr("Review is unavailable with the current policy or while this repository is being "
              "checked. You can resolve it in your Git tool and check again.");
  }
  availabilityText_->setText(note);
  availabilityText_->setVisible(!note.isEmpty());
  availabilityHint_->setText(hint);
  availabilityHint_->setVisible(!hint.isEmpty());
}

}  // namespace orvane
