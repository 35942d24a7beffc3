/*
 * Makes the parts the setup screens are built from: styled texts and buttons, disclosures, a
 * tinted panel and columns for lists. The text helpers build on one another, from plain to dimmed
 * or bold. The panel works its fill out from its parent's palette and does so again at each event
 * that may have changed it. column() and scrollingColumn() return widgets without a parent, so the
 * caller has to place them in a layout or under a widget.
 */
#include "app/ui/setup/setup_widgets.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>

namespace orvane::setup {

namespace {

// Belongs to the text it watches and goes with it. The box may be deleted earlier, which the
// QPointer notices.
class ClickThrough : public QObject {
 public:
  ClickThrough(QWidget* text, QAbstractButton* box) : QObject(text), box_(box) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Acts on the release, and only inside the text, so dragging off before letting go cancels the
    // click.
    if (event->type() != QEvent::MouseButtonRelease) return QObject::eventFilter(watched, event);
    const auto* release = static_cast<QMouseEvent*>(event);
    const auto* text = static_cast<QWidget*>(watched);
    // click() does nothing while the box is disabled.
    if (box_ && release->button() == Qt::LeftButton &&
        text->rect().contains(release->position().toPoint())) {
      box_->click();
    }
    // Every release ends here, also one that clicked nothing, so the text itself does not handle
    // it.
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
  // Qualified because the parameter `text` hides the function of that name.
  return secondary(setup::text(text, objectName, size));
}

QPushButton* button(const QString& text, const QString& objectName, QWidget* parent) {
  auto* made = new QPushButton(text, parent);
  made->setObjectName(objectName);
  // Inside a dialog Qt makes push buttons auto-default, and Enter could then press them.
  made->setAutoDefault(false);
  return made;
}

QLabel* title(const QString& text, const QString& objectName, TextSize size) {
  QLabel* label = setup::text(text, objectName, size);
  // Starts from the label's own font, so the size set by text() stays.
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

SelectableText* secondarySelectable(const QString& text, const QString& objectName,
                                    TextSize size) {
  auto* made = new SelectableText(text, objectName, size);
  // The function of the outer namespace, which dims an existing widget; the one in this namespace
  // builds a new label.
  orvane::secondaryText(made);
  return made;
}

// content_ is built on body_, so body_ has to stay declared before it.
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
  // Hidden explicitly, so it stays hidden when the group itself is shown.
  body_->hide();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(toggle_, 0, Qt::AlignLeading);
  column->addWidget(body_);
  // Clicks and setOpen() both arrive here, so the arrow and the body follow the toggle's state
  // either way. Setting the state it already has emits nothing.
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

// The base class handles the event first, so the fill is worked out from the state after the
// change.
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
  // Tints start from the parent's colours, not from this panel's: its own window colour already
  // holds the fill, and each pass would tint it further.
  QPalette own = palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor back = around.color(group, QPalette::Window);
    const QColor colour = fill_ == Fill::ControlBackground
                              ? around.color(group, QPalette::Base)
                              : mixed(around.color(group, QPalette::WindowText), back, 0.07);
    own.setColor(group, QPalette::Window, colour);
  }
  // setPalette() sends a palette change, which leads back here; stopping when nothing differs ends
  // that loop. The mask is compared too, as it tells colours set on this panel from inherited
  // ones.
  if (own == palette() && own.resolveMask() == palette().resolveMask()) return;
  setPalette(own);
}

// Fills only the rounded shape, so the parent shows through at the corners.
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
  // Without a parent it counts as a top-level widget; hidden first, it does not appear as a window
  // of its own before it is deleted.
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
  // The content takes the viewport's width, so texts wrap instead of running off sideways, where
  // there is no bar to reach them.
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto [content, layout] = column(columnName, spacing);
  // A scroll area needs the content's layout in place before setWidget(); column() has already
  // installed it. The area owns the content from here on.
  area->setWidget(content);
  return {area, layout};
}

}  // namespace orvane::setup
