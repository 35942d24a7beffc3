#pragma once

// The column the menu's rows stand in: each row as wide as the column and as
// tall as it asks for at that width, one under the other with a fixed gap.
// A box layout does the same, but asks every row again for each of its
// sizes on every pass; with thousands of rows a pass would keep the window
// from answering. This one keeps the rows' heights until they change.

#include <QLayout>
#include <QList>

namespace orvane {

class RowColumn : public QLayout {
 public:
  explicit RowColumn(QWidget* parent, int gap);
  ~RowColumn() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;

  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;
  void invalidate() override;

 private:
  int gap_;
  QList<QLayoutItem*> items_;
  /// The last width asked for and the column's height at it; -1 when unknown.
  mutable int cachedWidth_ = -1;
  mutable int cachedHeight_ = 0;
};

}  // namespace orvane
