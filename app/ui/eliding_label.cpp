#include "app/ui/eliding_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

#include "app/ui/literal_text.h"

namespace orvane {

ElidingLabel::ElidingLabel(Qt::TextElideMode mode, QWidget* parent)
    : QLabel(parent), mode_(mode) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString ElidingLabel::displayedText() const {
  return fontMetrics().elidedText(text(), mode_, contentsRect().width());
}

QSize ElidingLabel::minimumSizeHint() const {
  // Room for a letter or two and the ellipsis; the rest shortens.
  const QSize whole = QLabel::minimumSizeHint();
  const int least = fontMetrics().horizontalAdvance(QStringLiteral("W\u2026"));
  return {std::min(whole.width(), least), whole.height()};
}

bool ElidingLabel::event(QEvent* event) {
  if (event->type() == QEvent::ToolTipChange && !settingTip_) ownTip_ = !toolTip().isEmpty();
  return QLabel::event(event);
}

void ElidingLabel::paintEvent(QPaintEvent*) {
  const QString shown = displayedText();
  // A shortened text shows whole on hover, as plain as the label draws it.
  // Setting it always posts a change event, so only when it changes.
  const QString tip = shown == text() ? QString() : literalToolTip(text());
  if (!ownTip_ && toolTip() != tip) {
    settingTip_ = true;
    setToolTip(tip);
    settingTip_ = false;
  }
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine,
                        palette(), isEnabled(), shown, foregroundRole());
}

}  // namespace orvane
