/*
 * Draws the header of one folder search from a private copy of its selection, and shortens folder
 * paths for the title. The copy is replaced either by the owner through setSelection or by
 * followModel when the model announces a change, and both end in render. Cancel only tells the
 * model; the header itself changes when the model's copy does.
 */
#include "app/ui/settings/discovery_progress.h"

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/foundation/shown_text.h"
#include "app/ui/activity_indicator.h"
#include "app/ui/model/app_model.h"
#include "app/ui/view_style.h"

namespace orvane {

QString abbreviatingWithTilde(const QString& path, const QString& home) {
  // With an empty home the prefix test below would be a lone slash and turn "/src" into "~/src";
  // with "/" as home, the root itself would become "~".
  if (home.isEmpty() || home == QStringLiteral("/")) return path;
  if (path == home) return QStringLiteral("~");
  // The slash belongs to the test: with home "/home/a", "/home/a/src" becomes "~/src" while
  // "/home/ab" stays whole.
  if (path.startsWith(home + QLatin1Char('/'))) return QLatin1Char('~') + path.mid(home.size());
  return path;
}

QString searchedFolderName(const QStringList& folders, const QString& home) {
  if (folders.size() == 1) return abbreviatingWithTilde(folders.first(), home);
  return DiscoveryProgress::tr("%1 folders").arg(folders.size());
}

DiscoveryProgress::DiscoveryProgress(AppModel& model, RepositorySelection selection,
                                     QWidget* parent)
    : QWidget(parent),
      model_(model),
      selection_(std::move(selection)),
      spinner_(new ActivityIndicator(this)),
      title_(styledLabel(QString(), TextSize::Body, QStringLiteral("title"), this)),
      count_(secondary(styledLabel(QString(), TextSize::Caption, QStringLiteral("count"), this))),
      cancel_(new QPushButton(tr("Cancel"), this)) {
  setObjectName(QStringLiteral("discoveryProgress"));
  spinner_->setObjectName(QStringLiteral("spinner"));
  wrapping(title_);
  cancel_->setObjectName(QStringLiteral("cancel"));

  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->addWidget(title_);
  texts->addWidget(count_);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setAlignment(Qt::AlignTop);
  row->addWidget(spinner_, 0, Qt::AlignTop);
  row->addLayout(texts, 1);
  row->addWidget(cancel_, 0, Qt::AlignTop);

  connect(cancel_, &QPushButton::clicked, this, [this] {
    // A copy: the owner may delete this view while the model announces the removal.
    const QUuid id = selection_.id;
    model_.cancelDiscovery(id);
  });
  connect(&model_, &AppModel::repositorySelectionsChanged, this, &DiscoveryProgress::followModel);
  render();
}

void DiscoveryProgress::setSelection(const RepositorySelection& selection) {
  selection_ = selection;
  render();
}

// Runs on a change to any search, hence the lookup by id; the first match ends the loop.
void DiscoveryProgress::followModel() {
  for (const RepositorySelection& current : model_.repositorySelections()) {
    if (current.id == selection_.id) return setSelection(current);
  }
}

// Leaves cancel_ alone, so the button stays in place after the search has ended.
void DiscoveryProgress::render() {
  spinner_->setVisible(selection_.isSearching);
  title_->setText(selection_.isSearching
                      ? tr("Looking for repositories in ") +
                            shownLine(searchedFolderName(selection_.folders, QDir::homePath())) +
                            QChar(0x2026)
                      : tr("Choose repositories to add"));
  count_->setText(tr("%1 found").arg(selection_.repositories.size()));
}

}  // namespace orvane
