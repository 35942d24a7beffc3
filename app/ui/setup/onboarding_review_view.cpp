/*
 * Builds the step once and afterwards only refreshes it from snapshots. Clicks on the rows and the
 * bulk buttons leave as intents through `send_`, carrying repository ids; names, order and counts
 * change when display() is handed a new snapshot. The constructor sets up the layout and ends with
 * the first display(), which fills the source cards, the editable rows and the watched rows from
 * one snapshot by key. The filter text is passed beside the snapshot because it can be ahead of
 * the one the listed rows were built for.
 */
#include "app/ui/setup/onboarding_review_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/foundation/shown_text.h"
#include "app/ui/literal_text.h"
#include "app/ui/setup/setup_symbols.h"
#include "app/ui/view_style.h"

namespace orvane {

using Intent = OnboardingSelectionIntent;

// The row is built empty and means nothing until display() gives it an id. The click handlers read
// `id_` when they run, so one set of connections stays right if display() later passes another
// row.
OnboardingEditableRepositoryRow::OnboardingEditableRepositoryRow(OnboardingSelectionSend send,
                                                                 QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      watch_(new QCheckBox(this)),
      label_(new OnboardingSelectionRowLabel(this)),
      up_(new setup::SymbolButton(setup::Symbol::ArrowUp, QStringLiteral("moveUp"), this)),
      down_(new setup::SymbolButton(setup::Symbol::ArrowDown, QStringLiteral("moveDown"), this)),
      remove_(setup::button(tr("Remove"), QStringLiteral("removeRepository"), this)) {
  setObjectName(QStringLiteral("editableRow"));
  watch_->setObjectName(QStringLiteral("watchRepository"));
  // Scales the button's own point size, so 13 becomes 11.96, and follows whatever font the button
  // was made with.
  QFont small = remove_->font();
  small.setPointSizeF(small.pointSizeF() * 0.92);
  remove_->setFont(small);

  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(12);
  line->addWidget(watch_, 0, Qt::AlignTop);
  line->addWidget(label_, 1, Qt::AlignTop);
  auto* controls = new QVBoxLayout;
  controls->setSpacing(6);
  auto* arrows = new QHBoxLayout;
  arrows->setSpacing(6);
  arrows->addWidget(up_);
  arrows->addWidget(down_);
  controls->addLayout(arrows);
  controls->addWidget(remove_, 0, Qt::AlignHCenter);
  // A box layout can align only a layout it already holds, so this has to follow addLayout(); the
  // same goes for `controls` below.
  controls->setAlignment(arrows, Qt::AlignHCenter);
  line->addLayout(controls);
  line->setAlignment(controls, Qt::AlignTop);

  // `clicked` comes from the user alone, whereas `toggled` would also fire for the setChecked() in
  // display() and send the shown state back as an intent.
  connect(watch_, &QCheckBox::clicked, this,
          [this](bool chosen) { send_(Intent::selectRepository(id_, chosen)); });
  connect(up_, &QAbstractButton::clicked, this,
          [this] { send_(Intent::moveRepository(id_, Intent::Direction::Up)); });
  connect(down_, &QAbstractButton::clicked, this,
          [this] { send_(Intent::moveRepository(id_, Intent::Direction::Down)); });
  connect(remove_, &QPushButton::clicked, this,
          [this] { send_(Intent::removeRepository(id_)); });
}

void OnboardingEditableRepositoryRow::display(const OnboardingSelectionSnapshot::Row& row) {
  id_ = row.id;
  watch_->setChecked(row.selected);
  // The two-argument arg() fills both places in one pass, so a name that itself contains "%2" is
  // not replaced by the path.
  watch_->setAccessibleName(tr("Watch %1, %2").arg(row.name, row.path));
  label_->display(row);
  up_->setEnabled(row.canMoveUp);
  up_->setAccessibleName(tr("Move %1 up").arg(row.name));
  // Qt tooltips render text that looks like markup, so the name passes through shownLine() and
  // literalToolTip() here, while the accessible name takes it as it is.
  up_->setToolTip(literalToolTip(tr("Move %1 up").arg(shownLine(row.name))));
  down_->setEnabled(row.canMoveDown);
  down_->setAccessibleName(tr("Move %1 down").arg(row.name));
  down_->setToolTip(literalToolTip(tr("Move %1 down").arg(shownLine(row.name))));
  remove_->setAccessibleName(tr("Remove %1, %2 from setup").arg(row.name, row.path));
}


// `send` is moved into `send_`, which is declared first and so is ready for the controls and the
// filter built from it. `list_` and the three keyed columns start out null and get their real
// values below, as their layouts are made.
OnboardingReviewView::OnboardingReviewView(const OnboardingSelectionSnapshot& snapshot,
                                           const QString& filter, OnboardingSelectionSend send,
                                           QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      controls_(new OnboardingSearchControls(send_)),
      filter_(new OnboardingResultFilter(send_)),
      bulk_(new QWidget),
      selectedCount_(setup::secondaryText({}, QStringLiteral("selectedCount"), TextSize::Callout)),
      list_(nullptr),
      notice_(new OnboardingPartialSearchNotice),
      folders_(new setup::DisclosureGroup(tr("Search folders"), QStringLiteral("searchFolders"))),
      sources_(nullptr, nullptr),
      empty_(new OnboardingEmptyResults),
      rows_(nullptr, nullptr),
      watchingHeader_(new QWidget),
      watching_(nullptr, nullptr) {
  setObjectName(QStringLiteral("reviewView"));
  QVBoxLayout* screen =
      selectionScreenColumn(this, tr("Choose what to watch"),
                            tr("Branches and worktrees stay together as one repository."));
  screen->addWidget(controls_);
  screen->addWidget(filter_);

  bulk_->setObjectName(QStringLiteral("bulkBar"));
  auto* bar = new QHBoxLayout(bulk_);
  bar->setContentsMargins(0, 0, 0, 0);
  QPushButton* all = setup::button(tr("Select all visible"), QStringLiteral("selectAllVisible"));
  QPushButton* none = setup::button(tr("Select none visible"), QStringLiteral("selectNoneVisible"));
  bar->addWidget(all);
  bar->addWidget(none);
  bar->addStretch(1);
  bar->addWidget(selectedCount_);
  selectedCount_->setWordWrap(false);
  screen->addWidget(bulk_);
  // Only the ids of a list built for the text in the field.
  const auto selectVisible = [this](bool chosen) {
    // The field may have changed since display() last set the bar's enabled state, so the click
    // checks again. With rows listed for "ap" and "api" in the field, it sends nothing rather than
    // ticking rows the user is filtering out.
    if (!shown_ || !sameFilter(filter_->field()->text(), shown_->filter)) return;
    send_(Intent::selectVisible(shown_->visibleIDs(), chosen));
  };
  // Captures a copy of the local lambda, which is gone once the constructor returns.
  connect(all, &QPushButton::clicked, this, [selectVisible] { selectVisible(true); });
  connect(none, &QPushButton::clicked, this, [selectVisible] { selectVisible(false); });

  QVBoxLayout* entries = nullptr;
  list_ = resultsList(entries);
  entries->addWidget(notice_);
  entries->addWidget(folders_);
  {
    // 8 above every card.
    auto [container, column] = setup::column(QStringLiteral("sources"), 8);
    // Box layout spacing falls only between items, so the first card needs this margin for its
    // gap.
    column->setContentsMargins(0, 8, 0, 0);
    folders_->content()->addWidget(container);
    sources_ = setup::KeyedColumn<QUuid, OnboardingSourceRow>(container, column);
  }
  entries->addWidget(empty_);
  rows_ = setup::keyedColumn<QString, Editable>(entries, QStringLiteral("rows"), 12);
  watchingHeader_->setObjectName(QStringLiteral("alreadyWatchingHeader"));
  auto* header = new QVBoxLayout(watchingHeader_);
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(12);
  header->addWidget(setup::text(tr("Already watching"), QStringLiteral("alreadyWatchingTitle"),
                                TextSize::Headline));
  header->addWidget(setup::secondaryText(
      tr("These repositories keep their current settings and positions."),
      QStringLiteral("alreadyWatchingCaption"), TextSize::Caption));
  entries->addWidget(watchingHeader_);
  watching_ = setup::keyedColumn<QString, Watched>(entries, QStringLiteral("alreadyWatching"), 12);
  // Takes up the spare height, so that a short list stays at the top.
  entries->addStretch(1);
  screen->addWidget(list_, 1);
  screen->addWidget(setup::secondaryText(
      tr("New repositories are added after those you already watch. Moving a row also changes "
         "its position among hidden results."),
      QStringLiteral("orderCaption"), TextSize::Caption));
  // Must come last, since it uses `list_` and the keyed columns. `shown_` is still empty and
  // equals no snapshot, so this first call draws everything.
  display(snapshot, filter);
}

// Decomposes both texts before comparing: "é" as one character equals "e" followed by a combining
// accent. Case still counts, so "Api" and "api" differ.
bool OnboardingReviewView::sameFilter(const QString& a, const QString& b) {
  return a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

// Works in two parts. What depends on `filter` is updated on every call, because the text can
// change while the snapshot stays the same; the rest is drawn only for a snapshot that differs
// from `shown_`. Typing "api" over a snapshot for "ap" thus disables the bulk bar at once, and a
// snapshot filtered by "api" enables it again if it is editable and has rows.
void OnboardingReviewView::display(const OnboardingSelectionSnapshot& snapshot,
                                   const QString& filter) {
  filter_->display(filter);
  filter_->setEnabled(snapshot.isEditable);
  // Ids from a list older than the typed text would not be the ones the
  // user filtered for.
  bulk_->setEnabled(snapshot.isEditable && sameFilter(filter, snapshot.filter) &&
                    !snapshot.rows.isEmpty());
  if (shown_ == snapshot) return;
  shown_ = snapshot;
  controls_->display(snapshot);
  selectedCount_->setText(tr("%1 selected").arg(snapshot.selectedCount));
  selectedCount_->setAccessibleName(
      tr("%1 repositories selected in total").arg(snapshot.selectedCount));
  // Disables the contents and not the scroll area, so the list can still be scrolled while it is
  // not editable.
  list_->widget()->setEnabled(snapshot.isEditable);

  notice_->display(snapshot);
  QList<QUuid> rootIDs;
  for (const auto& root : snapshot.roots) rootIDs.append(root.id);
  // Entry i is filled from `roots[i]`, so the keys are gathered in the order of the roots.
  sources_.show(
      rootIDs,
      [&](qsizetype) { return new OnboardingSourceRow(true, send_); },
      [&](OnboardingSourceRow* card, qsizetype i) { card->display(snapshot.roots[i]); });
  empty_->display(snapshot);
  // New entries are created blank and filled by the second callback. That one reads `rows[i]`, so
  // visibleIDs() has to list the ids in the order of `rows`.
  rows_.show(
      snapshot.visibleIDs(),
      [&](qsizetype) { return new Editable(new OnboardingEditableRepositoryRow(send_)); },
      [&](Editable* entry, qsizetype i) { entry->label()->display(snapshot.rows[i]); });
  QStringList watchedIDs;
  for (const auto& row : snapshot.alreadyWatching) watchedIDs.append(row.id);
  // Watched repositories get a bare label with no checkbox, arrows or "Remove", so no intent
  // starts here.
  watching_.show(
      watchedIDs, [](qsizetype) { return new Watched(new OnboardingSelectionRowLabel); },
      [&](Watched* entry, qsizetype i) { entry->label()->display(snapshot.alreadyWatching[i]); });
  watchingHeader_->setVisible(!snapshot.alreadyWatching.isEmpty());
}

}  // namespace orvane
