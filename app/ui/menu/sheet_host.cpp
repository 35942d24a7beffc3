#include "app/ui/menu/sheet_host.h"

#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

namespace orvane {

namespace {

/// Covers the host: the menu shows through dimmed and takes no input, and
/// the sheet on it gets a thin border, in the colours of the palette in force.
class Backdrop : public QWidget {
 public:
  explicit Backdrop(QWidget* host) : QWidget(host) {
    setObjectName(QStringLiteral("sheetBackdrop"));
  }
  void setSheet(QWidget* sheet) { sheet_ = sheet; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QColor veil = palette().color(QPalette::Window);
    veil.setAlphaF(0.82f);
    painter.fillRect(rect(), veil);
    if (!sheet_ || sheet_->isHidden()) return;
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.25f);
    painter.setPen(edge);
    painter.drawRect(sheet_->geometry().adjusted(-1, -1, 0, 0));
  }

 private:
  QPointer<QWidget> sheet_;
};

/// The room a sheet keeps above and below it, the menu's own padding: its
/// edges stand clear of the window's border, also where the sheet is what
/// makes the window grow.
constexpr int kSheetMargin = 16;

int heightAt(QWidget* widget, int width) {
  return widget->hasHeightForWidth() ? widget->heightForWidth(width)
                                     : widget->sizeHint().height();
}

}  // namespace

void fitListHeight(QScrollArea* list, int width, int most) {
  list->setFixedHeight(std::min(most, heightAt(list->widget(), width)));
}

SheetHost::SheetHost(QWidget* host) : QObject(host), host_(host), backdrop_(new Backdrop(host)) {
  backdrop_->hide();
  host_->installEventFilter(this);
}

void SheetHost::present(QDialog* sheet) {
  if (sheet_) dismiss();
  sheet_ = sheet;
  sheet->setParent(backdrop_, Qt::Widget);
  static_cast<Backdrop*>(backdrop_)->setSheet(sheet);
  sheet->installEventFilter(this);
  // What the sheet covers takes no keyboard either: Tab stays in the sheet,
  // and Escape reaches it, not the window behind.
  setCoveredEnabled(false);
  sheet->show();
  backdrop_->show();
  backdrop_->raise();
  fit();
  // The first field to fill in has the keyboard; without one the sheet
  // itself does, so Return and Escape work and nothing is pressed unseen.
  if (QWidget* field = sheet->focusProxy()) {
    field->setFocus(Qt::OtherFocusReason);
  } else {
    sheet->setFocus(Qt::OtherFocusReason);
  }
}

void SheetHost::dismiss() {
  if (!sheet_) return;
  QDialog* sheet = sheet_;
  sheet_ = nullptr;
  sheet->removeEventFilter(this);
  sheet->hide();
  sheet->deleteLater();
  backdrop_->hide();
  setCoveredEnabled(true);
  host_->setMinimumHeight(0);
}

void SheetHost::setCoveredEnabled(bool enabled) {
  for (QObject* child : host_->children()) {
    auto* covered = qobject_cast<QWidget*>(child);
    if (covered && covered != backdrop_ && !covered->isWindow()) covered->setEnabled(enabled);
  }
}

bool SheetHost::eventFilter(QObject* watched, QEvent* event) {
  const bool hostResized = watched == host_ && event->type() == QEvent::Resize;
  // A sheet whose content changed (a list that grew) asks for a new layout.
  const bool sheetChanged = sheet_ && watched == sheet_ && event->type() == QEvent::LayoutRequest;
  if (hostResized || sheetChanged) fit();
  return QObject::eventFilter(watched, event);
}

void SheetHost::fit() {
  if (!sheet_) return;
  const int width = std::min(sheet_->width(), host_->width());
  const int height = heightAt(sheet_, width);
  // The host grows to hold the sheet, as a window grows for its sheet.
  host_->setMinimumHeight(height + 2 * kSheetMargin);
  backdrop_->setGeometry(host_->rect());
  sheet_->setGeometry((host_->width() - width) / 2, kSheetMargin, width, height);
  backdrop_->update();
}

}  // namespace orvane
