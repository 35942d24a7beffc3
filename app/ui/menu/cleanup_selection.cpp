/*
 * Lists one repository's cleanup candidates with a checkbox each, lets at most one be ticked, and
 * passes that one to the model for review. The choice is kept as an id in `selected_`, not in the
 * checkboxes, because rebuild() deletes and recreates every row when the candidates or
 * repositories change. Changes to the busy, refreshing, stale or held state touch only the review
 * button. review() finds the id again in a fresh list, so the model gets the candidate's current
 * data.
 */
#include "app/ui/menu/cleanup_selection.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/core/foundation/shown_text.h"
#include "app/core/presentation/menu_presentation.h"
#include "app/ui/model/app_model.h"
#include "app/ui/menu/enter_key.h"
#include "app/ui/menu/focus_ring.h"
#include "app/ui/menu/sheet_host.h"
#include "app/ui/view_style.h"
#include "app/ui/wrapping_text.h"

namespace orvane {

namespace {
constexpr int kSelectionWidth = 440;
constexpr int kSelectionMargin = 24;
}  // namespace

CleanupSelection::CleanupSelection(AppModel& model, QString repositoryPath, QWidget* parent)
    : QDialog(parent), model_(model), repositoryPath_(std::move(repositoryPath)) {
  setObjectName(QStringLiteral("cleanupSelection"));
  setWindowModality(Qt::WindowModal);
  setFixedWidth(kSelectionWidth);
  setAutoFillBackground(true);
  setWindowTitle(tr("Merged and pushed branches"));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kSelectionMargin, kSelectionMargin, kSelectionMargin, kSelectionMargin);
  column->setSpacing(16);
  column->addWidget(
      styledLabel(tr("Merged and pushed branches"), TextSize::Headline, QStringLiteral("title")));
  QLabel* explanation = styledLabel(tr("Select a branch to review its removal. Cleanup checks "
                                       "the remote again before removing anything."),
                                    TextSize::Body, QStringLiteral("explanation"));
  column->addWidget(wrapping(explanation));

  auto* content = new QWidget;
  list_ = new QVBoxLayout(content);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(12);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("candidates"));
  scroll_->setWidget(content);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A scroll area takes the focus by default and would be an extra stop for Tab before the
  // checkboxes.
  scroll_->setFocusPolicy(Qt::NoFocus);
  column->addWidget(scroll_);

  auto* buttons = new QHBoxLayout;
  auto* cancel = cancel_ = clickOnEnter(new QPushButton(tr("Cancel")));
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setAutoDefault(false);
  // Controls take the keyboard from Tab only, which shows where it is.
  ringFocus(cancel);
  connect(cancel, &QPushButton::clicked, this, &CleanupSelection::reject);
  review_ = clickOnEnter(new QPushButton(tr("Review removal…")));
  review_->setObjectName(QStringLiteral("review"));
  // With auto-default off on both buttons the sheet has no default one, so Enter acts only on the
  // control that has the focus.
  review_->setAutoDefault(false);
  ringFocus(review_);
  connect(review_, &QPushButton::clicked, this, &CleanupSelection::review);
  buttons->addWidget(cancel);
  buttons->addStretch();
  buttons->addWidget(review_);
  column->addLayout(buttons);

  // The list follows the model while the sheet is open.
  connect(&model_, &AppModel::cleanupCandidatesChanged, this, &CleanupSelection::rebuild);
  connect(&model_, &AppModel::repositoriesChanged, this, &CleanupSelection::rebuild);
  for (auto changed : {&AppModel::isBusyChanged, &AppModel::isRefreshingChanged,
                       &AppModel::isStaleChanged, &AppModel::heldActionChanged}) {
    connect(&model_, changed, this, &CleanupSelection::refreshButtons);
  }
  // Comes last: it needs the scroll area and both buttons for the height, the Tab order and the
  // enabled state.
  rebuild();
}

// A repository without candidates yields an empty list, and so a sheet without rows.
QList<CleanupCandidate> CleanupSelection::candidates() const {
  return MenuPresentation::cleanupCandidatesByRepository(model_.cleanupCandidates(),
                                                         model_.repositories())
      .value(repositoryPath_);
}

void CleanupSelection::rebuild() {
  // Cleared first, as the boxes it points to are deleted below.
  toggles_.clear();
  // takeAt() hands over the item but not its widget, so both are deleted; the closing stretch has
  // no widget, and deleting null does nothing.
  while (QLayoutItem* item = list_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const CleanupCandidate& candidate : candidates()) {
    auto* entry = new QWidget;
    auto* line = new QHBoxLayout(entry);
    line->setContentsMargins(0, 0, 0, 0);
    auto* toggle = clickOnEnter(new QCheckBox);
    toggle->setObjectName(QStringLiteral("candidate"));
    toggle->setFocusPolicy(Qt::TabFocus);
    // Restores the choice before the signal is connected, so the handler does not run for it.
    toggle->setChecked(selected_ == candidate.id());
    const QString id = candidate.id();
    connect(toggle, &QCheckBox::toggled, this, [this, id](bool on) {
      if (on) {
        selected_ = id;
      } else if (selected_ == id) {
        selected_.reset();
      }
      // One choice at most: every other toggle follows `selected_`.
      for (const auto& [other, box] : toggles_) {
        // With A ticked, ticking B sets `selected_` to B and this loop unticks A; unblocked, A's
        // own signal would enter the handler again.
        const QSignalBlocker quiet(box);
        box->setChecked(selected_ == other);
      }
      refreshButtons();
    });
    toggles_.append({id, toggle});
    auto* label = new QVBoxLayout;
    // A branch or path of one long word wraps anywhere rather than run past the edge.
    label->addWidget(
        new WrappedText(shownLine(candidate.branch), QStringLiteral("branch"), TextSize::Body));
    label->addWidget(
        new SelectableText(shownLine(candidate.path), QStringLiteral("path"), TextSize::Caption));
    if (candidate.dirty) {
      label->addWidget(errorColoured(styledLabel(tr("Contains uncommitted or ignored files"),
                                                 TextSize::Body, QStringLiteral("dirty"))));
    }
    line->addWidget(toggle, 0, Qt::AlignTop);
    line->addLayout(label, 1);
    list_->addWidget(entry);
    // Qt shows a child added to a visible parent only later, from the event loop, and layouts
    // leave hidden widgets out; the height is fitted before that.
    entry->show();
  }
  list_->addStretch();
  // Tab goes down the list, then to the buttons.
  QWidget* previous = nullptr;
  for (const auto& [id, box] : toggles_) {
    if (previous) setTabOrder(previous, box);
    previous = box;
  }
  // Boxes made by a rebuild are newer than the buttons and would by default follow them. Two boxes
  // give first, second, Cancel, Review; none leaves Cancel, Review.
  if (previous) setTabOrder(previous, cancel_);
  setTabOrder(cancel_, review_);
  fitListHeight(scroll_, kSelectionWidth - 2 * kSelectionMargin, 240);
  refreshButtons();
}

void CleanupSelection::refreshButtons() {
  // A refresh alone does not hold the choice back: its confirmation opens at once.
  review_->setEnabled(selected_.has_value() && !model_.actionsBlocked());
}

void CleanupSelection::review() {
  // Also guards the dereference of `selected_` below.
  if (!selected_ || model_.actionsBlocked()) return;
  for (const CleanupCandidate& candidate : candidates()) {
    if (candidate.id() == *selected_) {
      model_.requestCleanup(candidate);
      return;
    }
  }
}

// Cancel comes here too. Only the model's selection is cleared; the dialog does not hide itself.
void CleanupSelection::reject() { model_.setCleanupSelection(std::nullopt); }

}  // namespace orvane
