/*
 * Builds the whole preview anew from one repository, as a column of plain labels in a scroll area
 * of fixed size, and turns the pointer's coming and going into one signal.
 */
#include "app/ui/commit_preview.h"

#include <QVBoxLayout>

#include "app/ui/view_style.h"

namespace orvane {

CommitPreview::CommitPreview(const Repository& repository, QWidget* parent)
    : QScrollArea(parent) {
  setObjectName(QStringLiteral("commitPreview"));
  setFixedSize(420, 300);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the column take the viewport's width; otherwise it would keep its own size, and with no
  // horizontal scroll bar a part too wide would be cut off out of reach.
  setWidgetResizable(true);
  setRepository(repository);
}

void CommitPreview::setRepository(const Repository& repository) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  column->addWidget(styledLabel(tr("Waiting on ") + repository.branch, TextSize::Headline,
                                QStringLiteral("heading")));
  // With no commits only the heading shows.
  for (const Commit& commit : repository.commits) {
    auto* block = new QVBoxLayout;
    block->setSpacing(4);
    block->addWidget(selectable(styledLabel(commit.sha + QStringLiteral("  ") + commit.subject,
                                            TextSize::Callout, QStringLiteral("commit"))));
    for (const QString& file : commit.files) {
      block->addWidget(
          selectable(secondary(styledLabel(file, TextSize::Caption, QStringLiteral("file")))));
    }
    column->addLayout(block);
  }
  // Takes up the height left over, so that a short list stays at the top instead of spreading out.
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
