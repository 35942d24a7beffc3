#include "app/ui/menu/commit_preview.h"

#include <QVBoxLayout>

#include <algorithm>

#include "app/ui/view_style.h"

namespace orvane {

namespace {
constexpr int kGap = 4;
}  // namespace

QPoint previewPosition(const QRect& row, const QSize& preview, const QRect& available) {
  const int trailing = row.right() + 1 + kGap;
  const int leading = row.left() - kGap - preview.width();
  if (!available.isValid()) return {trailing, row.top()};
  const int roomRight = available.right() + 1 - trailing;
  const int roomLeft = row.left() - kGap - available.left();
  int x = trailing;
  if (roomRight < preview.width() && roomLeft > roomRight) x = leading;
  x = std::max(available.left(), std::min(x, available.right() + 1 - preview.width()));
  int y = std::max(available.top(), std::min(row.top(), available.bottom() + 1 - preview.height()));
  return {x, y};
}

CommitPreview::CommitPreview(const Repository& repository, QWidget* parent)
    : QScrollArea(parent) {
  setObjectName(QStringLiteral("commitPreview"));
  setFixedSize(420, 300);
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
  column->addWidget(wrapping(styledLabel(tr("Waiting on ") + repository.branch,
                                        TextSize::Headline, QStringLiteral("heading"))));
  for (const Commit& commit : repository.commits) {
    auto* block = new QVBoxLayout;
    block->setSpacing(4);
    block->addWidget(selectable(wrapping(styledLabel(commit.sha + QStringLiteral("  ") +
                                                         commit.subject,
                                                     TextSize::Callout, QStringLiteral("commit")))));
    for (const QString& file : commit.files) {
      block->addWidget(
          selectable(wrapping(secondary(styledLabel(file, TextSize::Caption, QStringLiteral("file"))))));
    }
    column->addLayout(block);
  }
  column->addStretch();
  setWidget(content);  // deletes the previous content
}

void CommitPreview::enterEvent(QEnterEvent* event) {
  QScrollArea::enterEvent(event);
  emit hoverChanged(true);
}

void CommitPreview::leaveEvent(QEvent* event) {
  QScrollArea::leaveEvent(event);
  emit hoverChanged(false);
}

}  // namespace orvane
