/*
 * Lays out the repository search step and redraws it from a selection snapshot and a filter text.
 * The constructor stacks the controls and the filter above a scrolling list of sources, results
 * and repositories already watched, then calls display for the first drawing. Later calls always
 * refresh the filter, but the rest is redrawn only if the snapshot differs from the last one
 * shown. The controls, the filter and the source rows receive the same send callback for reporting
 * user actions.
 */
#include "app/ui/setup/onboarding_find_view.h"

#include <QVBoxLayout>

#include "app/ui/view_style.h"

namespace orvane {


// The child widgets are built from the member send_, not from the parameter, which has been moved
// from by then. This relies on send_ being declared before them in the class.
OnboardingFindView::OnboardingFindView(const OnboardingSelectionSnapshot& snapshot,
                                       const QString& filter, OnboardingSelectionSend send,
                                       QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      controls_(new OnboardingSearchControls(send_)),
      filter_(new OnboardingResultFilter(send_)),
      list_(nullptr),
      getStarted_(setup::secondaryText(tr("Add a project folder or a repository to get started."),
                                       QStringLiteral("getStarted"))),
      sources_(nullptr, nullptr),
      notice_(new OnboardingPartialSearchNotice),
      foundCount_(setup::text({}, QStringLiteral("foundCount"), TextSize::Headline)),
      empty_(new OnboardingEmptyResults),
      rows_(nullptr, nullptr),
      watchingTitle_(setup::text(tr("Already watching"), QStringLiteral("alreadyWatchingTitle"),
                                 TextSize::Headline)),
      watching_(nullptr, nullptr) {
  setObjectName(QStringLiteral("findView"));
  QVBoxLayout* screen = selectionScreenColumn(
      this, tr("Find your repositories"),
      tr("Choose your project folders. We’ll find the repositories inside."));
  screen->addWidget(controls_);
  screen->addWidget(filter_);

  // Filled in by resultsList, which returns the scroll area and hands back the column inside it.
  // The order of the additions below is the order on screen.
  QVBoxLayout* entries = nullptr;
  list_ = resultsList(entries);
  getStarted_->setContentsMargins(0, 8, 0, 8);
  entries->addWidget(getStarted_);
  sources_ = setup::keyedColumn<QUuid, OnboardingSourceRow>(entries, QStringLiteral("sources"), 12);
  entries->addWidget(notice_);
  entries->addWidget(divider());
  entries->addWidget(foundCount_);
  entries->addWidget(empty_);
  rows_ = setup::keyedColumn<QString, Row>(entries, QStringLiteral("rows"), 12);
  entries->addWidget(watchingTitle_);
  watching_ = setup::keyedColumn<QString, Row>(entries, QStringLiteral("alreadyWatching"), 12);
  entries->addStretch(1);
  // The list alone takes the stretch, so extra height goes to the results while the controls and
  // the caption keep theirs.
  screen->addWidget(list_, 1);
  screen->addWidget(setup::secondaryText(
      tr("You can continue with the results found so far, or without selecting any repositories."),
      QStringLiteral("continueCaption"), TextSize::Caption));
  // Nothing has been shown yet, so this first call passes the comparison in display and draws
  // everything.
  display(snapshot, filter);
}

void OnboardingFindView::display(const OnboardingSelectionSnapshot& snapshot,
                                 const QString& filter) {
  // Done before the comparison below, because the filter text is not covered by it: typing can
  // change the filter while the snapshot stays equal.
  filter_->display(filter);
  filter_->setEnabled(snapshot.isEditable);
  // An empty optional is unequal to any snapshot, so the first call gets through. An equal
  // snapshot ends here and spares the cards and rows a redraw.
  if (shown_ == snapshot) return;
  shown_ = snapshot;
  controls_->display(snapshot);
  // Disables the content and not the scroll area, so the list can still be scrolled while editing
  // is locked.
  list_->widget()->setEnabled(snapshot.isEditable);

  getStarted_->setVisible(snapshot.roots.isEmpty());
  QList<QUuid> rootIDs;
  for (const auto& root : snapshot.roots) rootIDs.append(root.id);
  sources_.show(
      rootIDs, [&](qsizetype) { return new OnboardingSourceRow(false, send_); },
      [&](OnboardingSourceRow* card, qsizetype i) { card->display(snapshot.roots[i]); });
  notice_->display(snapshot);
  foundCount_->setText(tr("%1 found").arg(snapshot.totalCount));
  empty_->display(snapshot);

  // Serves both lists. The ids are collected in the order of the rows, so index i in the fill
  // function points to the row its key came from.
  auto showRows = [](setup::KeyedColumn<QString, Row>& column,
                     const QList<OnboardingSelectionSnapshot::Row>& shown) {
    QStringList ids;
    for (const auto& row : shown) ids.append(row.id);
    column.show(
        ids, [](qsizetype) { return new Row(new OnboardingSelectionRowLabel); },
        [&](Row* entry, qsizetype i) { entry->label()->display(shown[i]); });
  };
  showRows(rows_, snapshot.rows);
  showRows(watching_, snapshot.alreadyWatching);
  watchingTitle_->setVisible(!snapshot.alreadyWatching.isEmpty());
}

}  // namespace orvane
