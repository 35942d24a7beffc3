#include "app/ui/menu/menu_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

#include "app/ui/menu/menu_window_placement.h"
#include "app/ui/menu/size_refresh.h"
#include "app/ui/screen_fit.h"
#include "app/ui/window_front.h"

namespace orvane {

namespace {

constexpr int kBorder = 1;

}  // namespace

MenuWindow::MenuWindow() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("menuWindow"));
  // The popup hears the pointer's moves outside it too, over a row's preview.
  setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  // The window is always as big as what it holds: it shrinks when rows go.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Content placed in the window counts with its room before it first shows.
  updateRoom();
}

void MenuWindow::setStandalone(bool standalone) {
  if (standalone == standalone_) return;
  standalone_ = standalone;
  hide();
  setWindowFlags(standalone ? Qt::Window : Qt::Popup | Qt::FramelessWindowHint);
  setMouseTracking(true);
  setWindowTitle(standalone ? tr("Orvane") : QString());
  // A desktop window has its own frame.
  const int border = standalone ? 0 : kBorder;
  layout()->setContentsMargins(border, border, border, border);
  updateRoom();
}

void MenuWindow::popUp(const QRect& anchor) {
  anchor_ = anchor;
  updateRoom();
  fitContent();
  place();
  // No control has the keyboard at first, so that Space or Return do
  // nothing unseen; Tab gives the first one its focus, and shows it.
  setFocus(Qt::OtherFocusReason);
  show();
  activateWindow();
}

void MenuWindow::bringUp() {
  if (!isVisible()) {
    updateRoom();
    fitContent();
    setFocus(Qt::OtherFocusReason);
  }
  bringToFront(*this);
}

double MenuWindow::room() const { return room_; }

QRect MenuWindow::available() const {
  const QScreen* screen = nullptr;
  if (!standalone_ && anchor_) screen = QGuiApplication::screenAt(anchor_->center());
  if (!screen && windowHandle()) screen = windowHandle()->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

void MenuWindow::updateRoom() {
  const QRect area = available();
  double room = area.isValid() ? area.height() : 800;
  if (!standalone_ && anchor_ && area.isValid()) room = menuWindowRoom(*anchor_, area);
  // An ordinary window's frame takes its share of the screen's height.
  if (standalone_) {
    const QMargins frame = expectedFrame(*this);
    room = std::max(1.0, room - frame.top() - frame.bottom());
  }
  if (room == room_) return;
  room_ = room;
  emit roomChanged(room_);
}

void MenuWindow::fitContent() {
  refreshSizes(this);
  if (QLayout* own = layout()) own->activate();
}

void MenuWindow::place() {
  if (standalone_ || !anchor_) return;
  const QRect area = available();
  if (area.isValid()) move(menuWindowPosition(*anchor_, size(), area));
}

void MenuWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The handle exists once the window shows, and is made anew when its kind
  // changes. The window has the room of the screen it shows on (not always
  // the one asked before it first showed), and of the one it moves to; a
  // change is applied on a later turn, never inside a layout pass.
  connect(windowHandle(), &QWindow::screenChanged, this, &MenuWindow::updateRoom,
          static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
  QMetaObject::invokeMethod(this, &MenuWindow::updateRoom, Qt::QueuedConnection);
}

void MenuWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A sheet or a longer list makes the popup taller: it stays on the screen.
  if (isVisible()) place();
}

void MenuWindow::paintEvent(QPaintEvent*) {
  if (standalone_) return;
  // On a light desktop a borderless popup would blend in.
  QPainter painter(this);
  QColor edge = palette().color(QPalette::WindowText);
  edge.setAlphaF(0.3f);
  painter.setPen(edge);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace orvane
