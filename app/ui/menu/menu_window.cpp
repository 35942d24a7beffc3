#include "app/ui/menu/menu_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "app/ui/menu/menu_window_placement.h"

namespace orvane {

namespace {
constexpr int kBorder = 1;
}  // namespace

MenuWindow::MenuWindow() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("menuWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
}

void MenuWindow::setStandalone(bool standalone) {
  if (standalone == standalone_) return;
  standalone_ = standalone;
  hide();
  setWindowFlags(standalone ? Qt::Window : Qt::Popup | Qt::FramelessWindowHint);
  setWindowTitle(standalone ? tr("Orvane") : QString());
  // A desktop window has its own frame.
  const int border = standalone ? 0 : kBorder;
  layout()->setContentsMargins(border, border, border, border);
}

void MenuWindow::popUp(const QRect& anchor) {
  anchor_ = anchor;
  fitContent();
  place();
  show();
  activateWindow();
}

void MenuWindow::bringUp() {
  if (!isVisible()) fitContent();
  show();
  raise();
  activateWindow();
}

void MenuWindow::fitContent() {
  // A closed window's layouts keep the sizes its widgets had when it closed;
  // what changed since must count before the window takes its size.
  for (QWidget* each : findChildren<QWidget*>()) each->updateGeometry();
  adjustSize();
}

void MenuWindow::place() {
  if (standalone_ || !anchor_) return;
  QScreen* screen = QGuiApplication::screenAt(anchor_->center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) move(menuWindowPosition(*anchor_, size(), screen->availableGeometry()));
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
