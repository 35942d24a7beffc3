/*
 * Stacks layout items from top to bottom, leaving out empty ones both when measuring and when
 * placing, so the height asked for matches the space filled. Measuring keeps the total for one
 * width until the layout is invalidated. Placing asks the items again and does not read that
 * total.
 */
#include "app/ui/menu/row_column.h"

#include <QWidget>

namespace orvane {

namespace {

int heightAt(QLayoutItem* item, int width) {
  return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

}  // namespace

RowColumn::RowColumn(QWidget* parent, int gap) : QLayout(parent), gap_(gap) {
  setContentsMargins(0, 0, 0, 0);
}

RowColumn::~RowColumn() { qDeleteAll(items_); }

void RowColumn::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

// The caller owns the returned item, since the destructor no longer reaches it.
QLayoutItem* RowColumn::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index);
  invalidate();
  return item;
}

int RowColumn::heightForWidth(int width) const {
  if (width == cachedWidth_) return cachedHeight_;
  int height = 0;
  int shown = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    height += heightAt(item, width);
    ++shown;
  }
  cachedWidth_ = width;
  // Gaps stand only between shown items: heights 20, 30 and 40 with a gap of 4 give 98, and no
  // items give 0.
  cachedHeight_ = height + std::max(0, shown - 1) * gap_;
  return cachedHeight_;
}

QSize RowColumn::sizeHint() const {
  int width = 0;
  for (QLayoutItem* item : items_) {
    if (!item->isEmpty()) width = std::max(width, item->sizeHint().width());
  }
  return {width, heightForWidth(width)};
}

QSize RowColumn::minimumSize() const { return {0, 0}; }

void RowColumn::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  int y = rect.top();
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QRect place(rect.left(), y, rect.width(), heightAt(item, rect.width()));
    // Most rows stay where they were: only those that move are touched.
    if (QWidget* row = item->widget(); row && row->geometry() == place) {
      y += place.height() + gap_;
      continue;
    }
    item->setGeometry(place);
    y += place.height() + gap_;
  }
}

// Qt also calls this when a row's updateGeometry() runs, so a changed row is measured anew.
void RowColumn::invalidate() {
  cachedWidth_ = -1;
  QLayout::invalidate();
}

}  // namespace orvane
