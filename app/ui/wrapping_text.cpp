/*
 * Two read-only text widgets tell their layout how high they must be at a given width, each by
 * breaking its text into lines at that width. SelectableText lays its text out in a scratch
 * document and keeps the last result; a change of text or font discards that result and asks the
 * layout to negotiate again. WrappedText keeps nothing: its height and its painting both come from
 * lines(), so the number of lines reserved and drawn follows one calculation.
 */
#include "app/ui/wrapping_text.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>

#include <cmath>

namespace orvane {

SelectableText::SelectableText(const QString& text, const QString& objectName, TextSize size,
                               QWidget* parent)
    : QTextEdit(parent) {
  // The font of a label of that size, without keeping the label.
  QLabel sample;
  styled(&sample, size, objectName);
  setFont(sample.font());
  setObjectName(objectName);
  setReadOnly(true);
  // Selecting by keyboard would put a blinking cursor in a text nobody
  // edits. A click still gives it the keyboard, for copying.
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  setFocusPolicy(Qt::ClickFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  // Drawn on whatever lies behind, in the window's text colour, like a label.
  setBackgroundRole(QPalette::Window);
  setForegroundRole(QPalette::WindowText);
  viewport()->setAutoFillBackground(false);
  viewport()->setBackgroundRole(QPalette::Window);
  setAutoFillBackground(false);
  setStyleSheet(QString());
  // measure() counts on zero margins here and below. A margin would leave the shown text a
  // narrower column than the measured one, and it could need more lines than its reported height
  // holds.
  document()->setDocumentMargin(0);
  setViewportMargins(0, 0, 0, 0);
  setContentsMargins(0, 0, 0, 0);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setText(text);
}

void SelectableText::setText(const QString& text) {
  // Setting the same text again keeps the user's selection and scroll position. An empty document
  // always goes on, so the constructor's first call completes even for an empty text.
  if (text == text_ && !document()->isEmpty()) return;
  text_ = text;
  setPlainText(text);
  // Both widths are forgotten: the cached height is keyed by width alone and would otherwise
  // answer for the old text.
  lastWidth_ = -1;
  measuredWidth_ = -1;
  updateGeometry();
}

void SelectableText::setMaximumLines(int lines) {
  maximumLines_ = lines;
  setVerticalScrollBarPolicy(lines > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  measuredWidth_ = -1;
  updateGeometry();
}

int SelectableText::heightForWidth(int width) const {
  if (width != measuredWidth_) measure(width);
  if (maximumLines_ <= 0) return measuredHeight_;
  // With a limit of 3 and a line spacing of 16, a text measured at 80 gets 48, while one measured
  // at 32 keeps 32.
  return std::min(measuredHeight_, maximumLines_ * fontMetrics().lineSpacing());
}

// Works on a separate document, so asking for a height never reflows the one on screen. Its font,
// margin and wrap mode must match those of the widget.
void SelectableText::measure(int width) const {
  QTextDocument measured;
  measured.setDefaultFont(font());
  measured.setDocumentMargin(0);
  QTextOption option = document()->defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  measured.setDefaultTextOption(option);
  measured.setPlainText(text_);
  // A negative text width would turn wrapping off, hence the lower bound of 1.
  measured.setTextWidth(std::max(1, width));
  measuredWidth_ = width;
  // Rounded up so that a fraction of a pixel doesn't cut the last line: 47.2 becomes 48. An empty
  // text still gets the height of one line.
  measuredHeight_ = std::max(fontMetrics().height(), int(std::ceil(measured.size().height())));
}

QSize SelectableText::sizeHint() const {
  // As wide as the text on one line; the layout gives it less and asks for
  // the height at that width.
  const int wide = fontMetrics().horizontalAdvance(text_) + 2;
  return {wide, heightForWidth(width() > 0 ? width() : wide)};
}

QSize SelectableText::minimumSizeHint() const { return {1, fontMetrics().height()}; }

void SelectableText::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  // The size hint depends on the current width, so a new width makes it stale. Reacting to height
  // changes too could keep the layout answering its own resizing.
  if (width() != lastWidth_) {
    lastWidth_ = width();
    updateGeometry();
  }
}

void SelectableText::wheelEvent(QWheelEvent* event) {
  // Unless it holds more than it shows, the screen around it scrolls.
  if (verticalScrollBar()->maximum() > 0) {
    QTextEdit::wheelEvent(event);
  } else {
    event->ignore();
  }
}

void SelectableText::changeEvent(QEvent* event) {
  QTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    measuredWidth_ = -1;
    updateGeometry();
  }
}

WrappedText::WrappedText(const QString& text, const QString& objectName, TextSize size,
                         int maximumLines, QWidget* parent)
    : QLabel(parent), maximumLines_(maximumLines) {
  styled(this, size, objectName);
  setText(text);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QStringList WrappedText::lines(int width) const {
  const QString whole = text();
  QStringList shown;
  if (whole.isEmpty()) return shown;
  QTextLayout layout(whole, font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QList<std::pair<int, int>> spans;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The line is broken only once its width is set, so its start and length are read afterwards.
    line.setLineWidth(std::max(1, width));
    spans.append({line.textStart(), line.textLength()});
  }
  layout.endLayout();
  for (qsizetype i = 0; i < spans.size(); ++i) {
    if (maximumLines_ > 0 && i == maximumLines_ - 1 && spans.size() > maximumLines_) {
      // Takes all the remaining text, not just this span, which would fit and get no ellipsis.
      // With a limit of 2 and 5 spans, the second line starts at spans[1] and is elided; with
      // exactly 2 spans nothing is.
      shown.append(fontMetrics().elidedText(whole.mid(spans[i].first), Qt::ElideRight, width));
      break;
    }
    shown.append(whole.mid(spans[i].first, spans[i].second));
  }
  return shown;
}

int WrappedText::heightForWidth(int width) const {
  // An empty text yields no lines but still takes the height of one.
  const qsizetype count = std::max<qsizetype>(1, lines(width).size());
  return int(count) * fontMetrics().lineSpacing();
}

QSize WrappedText::sizeHint() const {
  const int wide = fontMetrics().horizontalAdvance(text()) + 1;
  return {wide, heightForWidth(width() > 0 ? width() : wide)};
}

QSize WrappedText::minimumSizeHint() const { return {1, fontMetrics().lineSpacing()}; }

void WrappedText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  int top = area.top();
  for (const QString& line : lines(area.width())) {
    // Each line is drawn as a single line because lines() has already broken the text. Trimming
    // removes the space left at a break.
    style()->drawItemText(&painter, QRect(area.left(), top, area.width(), fontMetrics().lineSpacing()),
                          int(Qt::AlignLeading | Qt::AlignVCenter) | Qt::TextSingleLine, palette(),
                          isEnabled(), line.trimmed(), foregroundRole());
    top += fontMetrics().lineSpacing();
  }
}

}  // namespace orvane
