#include "app/ui/wheel_focus.h"

#include <QEvent>
#include <QWidget>

namespace orvane {
namespace {

class WheelOnlyWithFocus : public QObject {
 public:
  explicit WheelOnlyWithFocus(QWidget* control) : QObject(control), control_(control) {
    control->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != control_ || event->type() != QEvent::Wheel || control_->hasFocus()) {
      return false;
    }
    // Kept from the control, and ignored: Qt hands the wheel on to the
    // widgets around it, up to the page that scrolls.
    event->ignore();
    return true;
  }

 private:
  QWidget* control_;
};

}  // namespace

void takeWheelOnlyWithFocus(QWidget* control) {
  // The wheel would give focus first, and with it the right to change.
  control->setFocusPolicy(Qt::StrongFocus);
  new WheelOnlyWithFocus(control);
}

}  // namespace orvane
