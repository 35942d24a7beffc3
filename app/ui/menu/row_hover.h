#pragma once

// Decides which repository row of the menu the pointer is over, from where
// the pointer is: a list that scrolls or re-sorts under a still pointer, a
// window that hides and a sheet laid over the rows send the rows no enter or
// leave event, so hover kept from those events alone stays behind.

#include <QObject>
#include <QPointer>

#include "app/ui/menu/repository_row.h"

namespace orvane {

class RowHover : public QObject {
  Q_OBJECT

 public:
  /// Follows the rows inside `list`, the scrolled content of the menu.
  explicit RowHover(QWidget* list);

  /// Takes `row` into account: its crossings by the pointer, its moves.
  void watch(RepositoryRow* row);
  /// Looks again where the pointer is, now, after something but the pointer
  /// moved: a row that is no longer under it loses its preview at once.
  void update();
  /// The same once the layout in progress has placed every row.
  void updateLater();
  /// No row is hovered and no preview shows: the window is hiding.
  void clear();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RepositoryRow* rowUnderPointer() const;
  /// `pointerMoved`: the pointer left the row itself and may be on its way
  /// to the preview, which then closes after the row's delay.
  void hover(RepositoryRow* row, bool pointerMoved);
  void closeOtherPreviews(const RepositoryRow* kept);

  QWidget* list_;
  QPointer<RepositoryRow> hovered_;
  bool updatePending_ = false;
};

}  // namespace orvane
