#include "app/ui/setup/setup_widgets.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>
#include <QTextLayout>
#include <QTextDocument>
#include <QWheelEvent>

#include <cmath>

namespace orvane::setup {

namespace {

class ClickThrough : public QObject {
 public:
  ClickThrough(QWidget* text, QAbstractButton* box) : QObject(text), box_(box) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease) return QObject::eventFilter(watched, event);
    const auto* release = static_cast<QMouseEvent*>(event);
    const auto* text = static_cast<QWidget*>(watched);
    // click() does nothing while the box is disabled.
    if (box_ && release->button() == Qt::LeftButton &&
        text->rect().contains(release->position().toPoint())) {
      box_->click();
    }
    return true;
  }

 private:
  QPointer<QAbstractButton> box_;
};

}  // namespace

QLabel* text(const QString& text, const QString& objectName, TextSize size) {
  return wrapping(styledLabel(text, size, objectName));
}

QLabel* secondaryText(const QString& text, const QString& objectName, TextSize size) {
  return secondary(setup::text(text, objectName, size));
}

QPushButton* button(const QString& text, const QString& objectName, QWidget* parent) {
  auto* made = new QPushButton(text, parent);
  made->setObjectName(objectName);
  made->setAutoDefault(false);
  return made;
}

QLabel* title(const QString& text, const QString& objectName, TextSize size) {
  QLabel* label = setup::text(text, objectName, size);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

SelectableText::SelectableText(const QString& text, const QString& objectName, TextSize size,
                               QWidget* parent)
    : QTextEdit(parent) {
  // The font of a label of that size, without keeping the label.
  QLabel sample;
  styled(&sample, size, objectName);
  setFont(sample.font());
  setObjectName(objectName);
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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
  document()->setDocumentMargin(0);
  setViewportMargins(0, 0, 0, 0);
  setContentsMargins(0, 0, 0, 0);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setText(text);
}

void SelectableText::setText(const QString& text) {
  if (text == text_ && !document()->isEmpty()) return;
  text_ = text;
  setPlainText(text);
  lastWidth_ = -1;
  measuredWidth_ = -1;
  updateGeometry();
}

int SelectableText::heightForWidth(int width) const {
  if (width == measuredWidth_) return measuredHeight_;
  QTextDocument measured;
  measured.setDefaultFont(font());
  measured.setDocumentMargin(0);
  QTextOption option = document()->defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  measured.setDefaultTextOption(option);
  measured.setPlainText(text_);
  measured.setTextWidth(std::max(1, width));
  measuredWidth_ = width;
  measuredHeight_ = std::max(fontMetrics().height(), int(std::ceil(measured.size().height())));
  return measuredHeight_;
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
  if (width() != lastWidth_) {
    lastWidth_ = width();
    updateGeometry();
  }
}

void SelectableText::wheelEvent(QWheelEvent* event) {
  // Nothing to scroll in here: the screen around it scrolls.
  event->ignore();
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
    line.setLineWidth(std::max(1, width));
    spans.append({line.textStart(), line.textLength()});
  }
  layout.endLayout();
  for (qsizetype i = 0; i < spans.size(); ++i) {
    if (maximumLines_ > 0 && i == maximumLines_ - 1 && spans.size() > maximumLines_) {
      shown.append(fontMetrics().elidedText(whole.mid(spans[i].first), Qt::ElideRight, width));
      break;
    }
    shown.append(whole.mid(spans[i].first, spans[i].second));
  }
  return shown;
}

int WrappedText::heightForWidth(int width) const {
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
    style()->drawItemText(&painter, QRect(area.left(), top, area.width(), fontMetrics().lineSpacing()),
                          int(Qt::AlignLeading | Qt::AlignVCenter) | Qt::TextSingleLine, palette(),
                          isEnabled(), line.trimmed(), foregroundRole());
    top += fontMetrics().lineSpacing();
  }
}

SelectableText* secondarySelectable(const QString& text, const QString& objectName,
                                    TextSize size) {
  auto* made = new SelectableText(text, objectName, size);
  orvane::secondaryText(made);
  return made;
}

DisclosureGroup::DisclosureGroup(const QString& title, const QString& objectName,
                                 QWidget* parent)
    : QWidget(parent),
      toggle_(new QToolButton(this)),
      body_(new QWidget(this)),
      content_(new QVBoxLayout(body_)) {
  setObjectName(objectName);
  toggle_->setObjectName(QStringLiteral("disclosureToggle"));
  toggle_->setText(title);
  toggle_->setCheckable(true);
  toggle_->setAutoRaise(true);
  toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toggle_->setArrowType(Qt::RightArrow);
  toggle_->setAccessibleName(title);
  content_->setContentsMargins(0, 0, 0, 0);
  content_->setSpacing(4);
  body_->setObjectName(QStringLiteral("disclosureContent"));
  body_->hide();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(toggle_, 0, Qt::AlignLeading);
  column->addWidget(body_);
  connect(toggle_, &QToolButton::toggled, this, [this](bool open) {
    toggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    body_->setVisible(open);
  });
}

DetailsDisclosure::DetailsDisclosure(const QString& details, TextSize size, QWidget* parent)
    : DisclosureGroup(tr("Details"), QStringLiteral("details"), parent),
      text_(new SelectableText(details, QStringLiteral("detailsText"), size)) {
  content()->addWidget(text_);
}

RoundedPanel::RoundedPanel(Fill fill, const QString& objectName, QWidget* parent)
    : QWidget(parent), fill_(fill), column_(new QVBoxLayout(this)) {
  setObjectName(objectName);
  setAttribute(Qt::WA_StyledBackground, false);
  followSurroundings();
}

bool RoundedPanel::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
    case QEvent::Polish:
    case QEvent::Show:
      followSurroundings();
      break;
    default:
      break;
  }
  return handled;
}

void RoundedPanel::followSurroundings() {
  // The fill goes into this panel's window colour, so the texts inside
  // dim themselves against the colour they are really drawn on.
  const QPalette around = parentWidget() ? parentWidget()->palette() : QApplication::palette();
  QPalette own = palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor back = around.color(group, QPalette::Window);
    const QColor colour = fill_ == Fill::ControlBackground
                              ? around.color(group, QPalette::Base)
                              : mixed(around.color(group, QPalette::WindowText), back, 0.07);
    own.setColor(group, QPalette::Window, colour);
  }
  if (own == palette() && own.resolveMask() == palette().resolveMask()) return;
  setPalette(own);
}

void RoundedPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 8, 8);
  painter.fillPath(shape, palette().color(QPalette::Window));
}

void clickThrough(QWidget* text, QAbstractButton* box) {
  text->installEventFilter(new ClickThrough(text, box));
}

void discard(QWidget* widget) {
  widget->hide();
  widget->setParent(nullptr);
  widget->deleteLater();
}

std::pair<QWidget*, QVBoxLayout*> column(const QString& objectName, int spacing) {
  auto* container = new QWidget;
  container->setObjectName(objectName);
  auto* layout = new QVBoxLayout(container);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return {container, layout};
}

QVBoxLayout* boxColumn(QWidget* box, int spacing) {
  auto* made = new QVBoxLayout(box);
  made->setSpacing(spacing);
  made->setContentsMargins(8, 8, 8, 8);
  return made;
}

std::pair<QScrollArea*, QVBoxLayout*> scrollingColumn(const QString& areaName,
                                                      const QString& columnName, int spacing) {
  auto* area = new QScrollArea;
  area->setObjectName(areaName);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto [content, layout] = column(columnName, spacing);
  area->setWidget(content);
  return {area, layout};
}

}  // namespace orvane::setup
