/*
 * Embeds a dialog in an opaque backdrop over the host and keeps the backdrop at the host's size.
 * present() takes a dialog over, dismiss() lets it go, and a filter on the host calls fit() at
 * each resize. With no sheet set, dismiss() and fit() do nothing.
 */
#include "app/ui/sheet_host.h"

#include <QDialog>
#include <QEvent>
#include <QVBoxLayout>

namespace orvane {

SheetHost::SheetHost(QWidget* host) : QObject(host), host_(host), backdrop_(new QWidget(host)) {
  backdrop_->setObjectName(QStringLiteral("sheetBackdrop"));
  // Opaque: the menu underneath takes no input while a sheet shows.
  backdrop_->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(backdrop_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  backdrop_->hide();
  host_->installEventFilter(this);
}

void SheetHost::present(QDialog* sheet) {
  if (sheet_) dismiss();
  sheet_ = sheet;
  // Qt::Widget drops the dialog's window flags, so it is laid out as a child instead of opening as
  // a window.
  sheet->setParent(backdrop_, Qt::Widget);
  backdrop_->layout()->addWidget(sheet);
  sheet->show();
  backdrop_->show();
  backdrop_->raise();
  fit();
  sheet->setFocus();
  if (QWidget* first = sheet->nextInFocusChain(); first && first != sheet) first->setFocus();
}

void SheetHost::dismiss() {
  if (!sheet_) return;
  QDialog* sheet = sheet_;
  // Cleared first, so a resize during the hiding finds no sheet to fit.
  sheet_ = nullptr;
  sheet->hide();
  backdrop_->layout()->removeWidget(sheet);
  sheet->deleteLater();
  backdrop_->hide();
  host_->setMinimumHeight(0);
}

bool SheetHost::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize) fit();
  return QObject::eventFilter(watched, event);
}

void SheetHost::fit() {
  if (!sheet_) return;
  // The host grows to hold the sheet, as a window grows for its sheet.
  host_->setMinimumHeight(sheet_->sizeHint().height());
  // Read after the minimum height is set, which may just have resized the host.
  backdrop_->setGeometry(host_->rect());
}

}  // namespace orvane
