#include "app/ui/menu/row_hover.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include "app/ui/menu/commit_preview.h"
#include "app/ui/menu/repository_row.h"

namespace orvane {

namespace {

/// While a preview is hovered, hears every event of the application: a move
/// anywhere may be the one off it, back into the menu, whose widgets the
/// pointer's moves go to, not the window.
class PointerMoves : public QObject {
 public:
  explicit PointerMoves(RowHover* hover) : QObject(hover), hover_(hover) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseMove) hover_->updateLater();
    return false;
  }

 private:
  RowHover* hover_;
};

}  // namespace

RowHover::RowHover(QWidget* list, QWidget* menu)
    : QObject(list), list_(list), menu_(menu), pointerMoves_(new PointerMoves(this)) {
  // Scrolling moves the whole list under the pointer.
  list_->installEventFilter(this);
  // The menu's margin hears the pointer's moves over it: a hand that
  // crossed the list's scroll bar on its way to the preview reaches it
  // there, after the row's leaving said the pointer was on the bar.
  menu_->setMouseTracking(true);
  menu_->installEventFilter(this);
}

void RowHover::watch(RepositoryRow* row) {
  row->installEventFilter(this);
  connect(row, &RepositoryRow::previewOpened, this, [this, row] {
    // Every preview that opens says so: the one before is the only other
    // that can be on show.
    if (previewOpen_ && previewOpen_ != row && previewOpen_->showingPreview()) {
      previewOpen_->closePreview();
    }
    previewOpen_ = row;
    // Without the popup's grab the preview hears the pointer itself.
    row->preview()->installEventFilter(this);
  });
}

void RowHover::followWindow(QWidget* window) {
  if (window == window_) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
}

bool RowHover::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        if (passToPreview(event)) return true;
        if (event->type() == QEvent::MouseMove) followPointer();
        break;
      case QEvent::Leave:
        followPointer();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
  if (watched == menu_) {
    if (event->type() == QEvent::MouseMove) followPointer();
    return QObject::eventFilter(watched, event);
  }
  if (qobject_cast<CommitPreview*>(watched)) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) followPointer();
    return QObject::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
      followPointer();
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

void RowHover::update() {
  hover(rowUnderPointer(), false);
  hoverPreview(previewUnderPointer());
}

void RowHover::followPointer() {
  hover(rowUnderPointer(), true);
  hoverPreview(previewUnderPointer());
}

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
  hoverPreview(nullptr);
  closePreviews();
  pressed_.clear();
}

bool RowHover::pointerOnPreview() const { return previewUnderPointer() != nullptr; }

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

RepositoryRow* RowHover::previewUnderPointer() const {
  if (!list_->isVisible()) return nullptr;
  // At most one preview is on show, the one that opened last.
  const CommitPreview* shown = previewOpen_ ? previewOpen_->shownPreview() : nullptr;
  if (!shown) return nullptr;
  const QPoint pointer = QCursor::pos();
  if (shown->geometry().contains(pointer)) return previewOpen_;
  // The way there, over the window's margin and the gap beside it, takes a
  // slow hand longer than the row's delay. It starts at the row as it shows:
  // one scrolled out of sight has none. A plain window hears nothing of the
  // pointer once it left, so there the way ends at the window's edge.
  const QRect visible = previewOpen_->visibleRegion().boundingRect();
  if (visible.isEmpty()) return nullptr;
  QRect way = wayToPreview(QRect(previewOpen_->mapToGlobal(visible.topLeft()), visible.size()),
                           shown->geometry());
  if (window_ && window_->windowType() != Qt::Popup) way &= window_->geometry();
  if (!way.contains(pointer)) return nullptr;
  // Inside the margin, the menu's sections are its own: the list's scroll
  // bar beside the row is for scrolling the list.
  const QRect sections = menu_->layout() ? menu_->layout()->contentsRect() : menu_->rect();
  if (QRect(menu_->mapToGlobal(sections.topLeft()), sections.size()).contains(pointer)) {
    return nullptr;
  }
  return previewOpen_;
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
  emit hoverChanged();
}

void RowHover::hoverPreview(RepositoryRow* row) {
  if (row == previewHovered_) return;
  if (previewHovered_) previewHovered_->setPreviewHovered(false);
  previewHovered_ = row;
  if (row) {
    row->setPreviewHovered(true);
    qApp->installEventFilter(pointerMoves_);
  } else {
    qApp->removeEventFilter(pointerMoves_);
  }
  emit hoverChanged();
}

void RowHover::closePreviews() {
  for (RepositoryRow* row : list_->findChildren<RepositoryRow*>()) {
    if (row->showingPreview()) row->closePreview();
  }
}

bool RowHover::passToPreview(QEvent* event) {
  QPointF global;
  if (event->type() == QEvent::Wheel) {
    global = static_cast<QWheelEvent*>(event)->globalPosition();
  } else {
    global = static_cast<QMouseEvent*>(event)->globalPosition();
  }
  RepositoryRow* owner = previewUnderPointer();
  CommitPreview* preview = owner ? owner->shownPreview() : nullptr;
  // A drag that began on the preview goes on there, wherever the pointer is.
  QWidget* target = pressed_;
  if (!target) {
    if (!preview || !preview->geometry().contains(global.toPoint())) return false;
    target = preview->childAt(preview->mapFromGlobal(global.toPoint()));
    if (!target) target = preview;
  }
  const QPointF local = target->mapFromGlobal(global);
  if (event->type() == QEvent::Wheel) {
    // The application drops wheel events for any window but the popup.
    if (preview) preview->turnWheel(*static_cast<QWheelEvent*>(event));
  } else {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress) pressed_ = target;
    QMouseEvent passed(event->type(), local, local, global, mouse->button(), mouse->buttons(),
                       mouse->modifiers(), mouse->pointingDevice());
    QApplication::sendEvent(target, &passed);
    if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) {
      pressed_.clear();
    }
    if (event->type() == QEvent::MouseMove) update();
  }
  return true;
}

}  // namespace orvane
