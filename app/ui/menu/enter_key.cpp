#include "app/ui/menu/enter_key.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace orvane {
namespace {

class ClickOnEnter : public QObject {
 public:
  explicit ClickOnEnter(QAbstractButton* button) : QObject(button), button_(button) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Shift or Control with Enter mean something else; the keypad's Enter
    // comes with the keypad's modifier.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (!key->isAutoRepeat() && button_->isEnabled()) button_->click();
    return true;
  }

 private:
  QAbstractButton* button_;
};

}  // namespace

void installClickOnEnter(QAbstractButton* button) {
  button->installEventFilter(new ClickOnEnter(button));
}

}  // namespace orvane
