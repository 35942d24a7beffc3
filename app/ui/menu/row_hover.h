#pragma once

// Decides which repository row of the menu the pointer is over, from where
// the pointer is: a list that scrolls or re-sorts under a still pointer, a
// window that hides and a sheet laid over the rows send the rows no enter or
// leave event, so hover kept from those events alone stays behind.
//
// The same for a row's preview: while the menu is a popup, the popup takes
// every event of the pointer, also over the preview beside it, so the
// preview itself hears nothing. The pointer's moves over it, or on the
// way to it from its row, count as hovering it, and its wheel turns, presses
// and drags are passed on to it. Where the pointer is is the only source of
// what it hovers, also for a preview that hears the pointer itself.
//
// The way from a row to its preview is the row's own strip beside it, over
// the menu's margin and the gap between the windows: what the menu holds
// there (the list's scroll bar, the header's and the footer's ends) is the
// menu's own, and no way to the preview.

#include <QObject>
#include <QPointer>

#include "app/ui/menu/repository_row.h"

namespace orvane {

class RowHover : public QObject {
  Q_OBJECT

 public:
  /// Follows the rows inside `list`, the scrolled content of `menu`, whose
  /// layout holds the menu's sections within its margin.
  RowHover(QWidget* list, QWidget* menu);

  /// Takes `row` into account: its crossings by the pointer, its moves.
  void watch(RepositoryRow* row);
  /// Hears the pointer's events that reach `window`, the one the list is in.
  void followWindow(QWidget* window);
  /// Looks again where the pointer is, now, after something but the pointer
  /// moved: a row that is no longer under it loses its preview at once.
  void update();
  /// The same once the layout in progress has placed every row.
  void updateLater();
  /// No row is hovered and no preview shows: the window is hiding.
  void clear();
  /// Whether the pointer is over a preview on show or on its way there.
  bool pointerOnPreview() const;

 signals:
  /// The row or the preview under the pointer may have changed.
  void hoverChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RepositoryRow* rowUnderPointer() const;
  /// Looks where the pointer moved to: off a row, onto the window's margin
  /// on its way to the preview beside it, the row's preview waits the delay.
  void followPointer();
  /// The row whose preview on show is under the pointer, or the way from
  /// the row to it.
  RepositoryRow* previewUnderPointer() const;
  /// `pointerMoved`: the pointer left the row itself and may be on its way
  /// to the preview, which then closes after the row's delay.
  void hover(RepositoryRow* row, bool pointerMoved);
  void hoverPreview(RepositoryRow* row);
  /// Closes the preview of every row, also one waiting to close.
  void closePreviews();
  /// Hands an event of the pointer over a preview to the preview's widget
  /// under it; true when it was one.
  bool passToPreview(QEvent* event);

  QWidget* list_;
  QWidget* menu_;
  /// Heard by the whole application while a preview is hovered.
  QObject* pointerMoves_;
  QPointer<QWidget> window_;
  QPointer<RepositoryRow> hovered_;
  QPointer<RepositoryRow> previewHovered_;
  /// The row whose preview opened last.
  QPointer<RepositoryRow> previewOpen_;
  /// The preview's widget a press went to; its drag and release follow it.
  QPointer<QWidget> pressed_;
  bool updatePending_ = false;
};

}  // namespace orvane
