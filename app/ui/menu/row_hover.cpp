#include "app/ui/menu/row_hover.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "app/ui/menu/repository_row.h"

namespace orvane {

RowHover::RowHover(QWidget* list) : QObject(list), list_(list) {
  // Scrolling moves the whole list under the pointer.
  list_->installEventFilter(this);
}

void RowHover::watch(RepositoryRow* row) {
  row->installEventFilter(this);
  connect(row, &RepositoryRow::previewOpened, this, [this, row] { closeOtherPreviews(row); });
}

bool RowHover::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
      hover(rowUnderPointer(), true);
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      updateLater();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void RowHover::update() { hover(rowUnderPointer(), false); }

void RowHover::updateLater() {
  if (updatePending_) return;
  updatePending_ = true;
  QTimer::singleShot(0, this, [this] {
    updatePending_ = false;
    update();
  });
}

void RowHover::clear() {
  hover(nullptr, false);
  closeOtherPreviews(nullptr);
}

RepositoryRow* RowHover::rowUnderPointer() const {
  if (!list_->isVisible()) return nullptr;
  // The topmost widget there: a sheet, another window or the list's edge
  // hides the rows it covers. A row's preview is a window of its own and
  // does not count as its row.
  for (QWidget* under = QApplication::widgetAt(QCursor::pos()); under;
       under = under->parentWidget()) {
    if (auto* row = qobject_cast<RepositoryRow*>(under)) {
      return list_->isAncestorOf(row) ? row : nullptr;
    }
    if (under->isWindow()) break;
  }
  return nullptr;
}

void RowHover::hover(RepositoryRow* row, bool pointerMoved) {
  if (row == hovered_) return;
  RepositoryRow* before = hovered_;
  hovered_ = row;
  if (before) {
    before->setHovered(false);
    // The delay is for a pointer on its way to the preview; a row that
    // moved away from the pointer, or one beside the row now hovered,
    // closes at once.
    if (row || !pointerMoved) before->closePreview();
  }
  if (row) row->setHovered(true);
}

void RowHover::closeOtherPreviews(const RepositoryRow* kept) {
  for (RepositoryRow* row : list_->findChildren<RepositoryRow*>()) {
    if (row != kept && row->showingPreview()) row->closePreview();
  }
}

}  // namespace orvane
