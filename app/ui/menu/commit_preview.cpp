#include "app/ui/menu/commit_preview.h"

#include <QApplication>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

#include "app/core/foundation/shown_text.h"
#include "app/ui/view_style.h"
#include "app/ui/wrapping_text.h"

namespace orvane {

namespace {
constexpr int kGap = 4;
/// The narrowest the preview gets on a screen too narrow for it beside the menu.
constexpr int kNarrowest = 240;
}  // namespace

QRect previewGeometry(const QRect& beside, const QSize& preview, const QRect& available) {
  const int trailing = beside.right() + 1 + kGap;
  if (!available.isValid()) return {QPoint(trailing, beside.top()), preview};
  const int roomRight = available.right() + 1 - trailing;
  const int roomLeft = beside.left() - kGap - available.left();
  int width = preview.width();
  // A screen too narrow for the menu and the preview side by side: the
  // preview narrows to the wider side rather than cover the menu.
  if (std::max(roomLeft, roomRight) < width && std::max(roomLeft, roomRight) >= kNarrowest) {
    width = std::max(roomLeft, roomRight);
  }
  int x = trailing;
  if (roomRight < width && roomLeft > roomRight) x = beside.left() - kGap - width;
  x = std::max(available.left(), std::min(x, available.right() + 1 - width));
  int y = std::max(available.top(), std::min(beside.top(), available.bottom() + 1 - preview.height()));
  return {x, y, width, preview.height()};
}

QRect wayToPreview(const QRect& row, const QRect& preview) {
  int left = 0;
  int right = 0;
  if (preview.right() < row.left()) {
    left = preview.right() + 1;
    right = row.left() - 1;
  } else if (row.right() < preview.left()) {
    left = row.right() + 1;
    right = preview.left() - 1;
  } else {
    return {};
  }
  const int top = std::min(row.top(), preview.top());
  const int bottom = std::max(row.bottom(), preview.bottom());
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

CommitPreview::CommitPreview(const Repository& repository, QWidget* parent)
    : QScrollArea(parent) {
  setObjectName(QStringLiteral("commitPreview"));
  setFixedSize(kPreviewSize);
  // Read with the pointer; the keyboard stays in the menu.
  setFocusPolicy(Qt::NoFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  setRepository(repository);
}

void CommitPreview::setRepository(const Repository& repository) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  // A branch, subject or path of one long word wraps anywhere rather than
  // run past the edge.
  column->addWidget(new WrappedText(tr("Waiting on ") + shownLine(repository.branch),
                                    QStringLiteral("heading"), TextSize::Headline));
  for (const Commit& commit : repository.commits) {
    auto* block = new QVBoxLayout;
    block->setSpacing(4);
    block->addWidget(
        new SelectableText(commit.sha + QStringLiteral("  ") + shownLine(commit.subject),
                           QStringLiteral("commit"), TextSize::Callout));
    for (const QString& file : commit.files) {
      block->addWidget(secondaryText(
          new SelectableText(shownLine(file), QStringLiteral("file"), TextSize::Caption)));
    }
    column->addLayout(block);
  }
  column->addStretch();
  setWidget(content);  // deletes the previous content
}

void CommitPreview::turnWheel(const QWheelEvent& turn) {
  QScrollBar* bar = verticalScrollBar();
  const int by = !turn.pixelDelta().isNull()
                     ? -turn.pixelDelta().y()
                     : -turn.angleDelta().y() * QApplication::wheelScrollLines() * bar->singleStep() / 120;
  bar->setValue(bar->value() + by);
}

}  // namespace orvane
