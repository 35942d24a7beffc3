#include "app/ui/menu/focus_ring.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace orvane {
namespace {

/// Paints the control as it would, then the ring over it.
class FocusRing : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* control = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) control->update();
    if (event->type() != QEvent::Paint || !control->hasFocus()) return false;
    static_cast<QObject*>(control)->event(event);
    QPainter painter(control);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(control->palette().color(QPalette::Highlight), 2));
    painter.drawRoundedRect(QRectF(control->rect()).adjusted(1, 1, -1, -1), 4, 4);
    return true;
  }
};

}  // namespace

QWidget* ringFocus(QWidget* control) {
  control->installEventFilter(new FocusRing(control));
  return control;
}

}  // namespace orvane
