/*
 * Draws a rounded ring over a widget while it has the focus, through an event filter that is the
 * widget's child and is deleted with it.
 */
#include "app/ui/menu/focus_ring.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace orvane {
namespace {

/// Paints the control as it would, then the ring over it.
class FocusRing : public QObject {
 public:
  FocusRing(QWidget* control, qreal radius) : QObject(control), radius_(radius) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* control = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) control->update();
    if (event->type() != QEvent::Paint || !control->hasFocus()) return false;
    // Calls the handler directly, since sending the event would run this filter again; the cast is
    // needed because event() is protected in QWidget.
    static_cast<QObject*>(control)->event(event);
    QPainter painter(control);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(control->palette().color(QPalette::Highlight), 2));
    // Inset by half the pen's width of 2, so the stroke is not clipped.
    painter.drawRoundedRect(QRectF(control->rect()).adjusted(1, 1, -1, -1), radius_, radius_);
    return true;
  }

 private:
  qreal radius_;
};

}  // namespace

QWidget* showFocusRing(QWidget* widget, qreal radius) {
  widget->installEventFilter(new FocusRing(widget, radius));
  return widget;
}

QWidget* ringFocus(QWidget* control, qreal radius) {
  return showFocusRing(tabOnly(control), radius);
}

}  // namespace orvane
