#include "app/ui/screen_fit.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace orvane {
namespace {

/// About the frame desktops draw round an ordinary window: a title bar and
/// thin borders.
constexpr QMargins kUsualFrame(8, 40, 8, 12);

QMargins frameOf(const QWidget& window) {
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

bool framed(const QWidget& window) {
  return !(window.windowFlags() & Qt::FramelessWindowHint) && window.windowType() != Qt::Popup &&
         window.windowType() != Qt::ToolTip;
}

/// The least size of `widget`, no bigger than `room`.
void capMinimum(QWidget& widget, const QSize& room) {
  const QSize least = widget.minimumSize();
  if (least.width() > room.width() || least.height() > room.height()) {
    widget.setMinimumSize(least.boundedTo(room));
  }
}

/// Sizes and places `window` within `area`, its frame being `frame`.
void fit(QWidget& window, const QRect& area, const QMargins& frame) {
  const QSize room = area.size().shrunkBy(frame).expandedTo(QSize(1, 1));
  capMinimum(window, room);
  for (QWidget* inside : window.findChildren<QWidget*>()) {
    if (!inside->isWindow()) capMinimum(*inside, room);
  }
  // The size it would take as it shows, unless it was given one.
  if (!window.testAttribute(Qt::WA_Resized)) window.adjustSize();
  if (window.width() > room.width() || window.height() > room.height()) {
    window.resize(window.size().boundedTo(room));
  }
  const QSize outer = window.size().grownBy(frame);
  // A window's position is that of its frame.
  QRect placed(window.pos(), outer);
  if (!window.testAttribute(Qt::WA_WState_Created) && !window.testAttribute(Qt::WA_Moved)) {
    placed.moveCenter(area.center());
  }
  placed.moveLeft(std::clamp(placed.left(), area.left(),
                             std::max(area.left(), area.right() + 1 - outer.width())));
  placed.moveTop(std::clamp(placed.top(), area.top(),
                            std::max(area.top(), area.bottom() + 1 - outer.height())));
  if (placed.topLeft() != window.pos() || !window.testAttribute(Qt::WA_Moved)) {
    window.move(placed.topLeft());
  }
}

/// Once the window system has framed the window, fits it again with the
/// real frame: within the screen, and as near the size it was to have as
/// the screen allows, where the frame expected was bigger; then goes. It
/// goes too when the window hides before that.
class FrameCheck : public QObject {
 public:
  FrameCheck(QWidget& window, QSize wanted)
      : QObject(&window), window_(&window), wanted_(wanted) {
    setObjectName(QStringLiteral("frameCheck"));
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (event->type() == QEvent::Hide) {
      deleteLater();
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
               !frameOf(*window_).isNull()) {
      window_->removeEventFilter(this);
      if (const QScreen* screen = window_->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize room = area.size().shrunkBy(frameOf(*window_));
        const QSize size = wanted_.boundedTo(room).expandedTo(window_->size());
        if (size != window_->size()) window_->resize(size);
        if (!area.contains(window_->frameGeometry())) fit(*window_, area, frameOf(*window_));
      }
      deleteLater();
    }
    return false;
  }

 private:
  QPointer<QWidget> window_;
  QSize wanted_;
};

}  // namespace

QMargins expectedFrame(const QWidget& window) {
  if (!framed(window)) return {};
  const QMargins frame = frameOf(window);
  return frame.isNull() ? kUsualFrame : frame;
}

void fitOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  const QMargins frame = frameOf(window);
  const QSize wanted = window.testAttribute(Qt::WA_Resized) ? window.size() : window.sizeHint();
  fit(window, screen->availableGeometry(), expectedFrame(window));
  if (framed(window) && frame.isNull() &&
      !window.findChild<QObject*>(QStringLiteral("frameCheck"), Qt::FindDirectChildrenOnly)) {
    new FrameCheck(window, wanted);
  }
}

}  // namespace orvane
