#include "app/ui/menu/repository_row.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/core/presentation/menu_presentation.h"
#include "app/ui/model/app_model.h"
#include "app/ui/menu/commit_preview.h"
#include "app/ui/eliding_label.h"
#include "app/ui/view_style.h"

namespace orvane {

/// The row's label as one button over its whole rectangle; a label that
/// does not react to clicks while the branch has no one-click action.
class RowButton : public QAbstractButton {
 public:
  explicit RowButton(QWidget* parent) : QAbstractButton(parent) {
    // A button keeps its hinted width; the label shortens its texts instead.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  void setClickable(bool clickable) {
    clickable_ = clickable;
    setObjectName(clickable ? QStringLiteral("rowButton") : QStringLiteral("rowLabel"));
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
  bool clickable() const { return clickable_; }

 protected:
  bool hitButton(const QPoint& position) const override {
    return clickable_ && rect().contains(position);
  }
  void paintEvent(QPaintEvent*) override {}

 private:
  bool clickable_ = false;
};

QString actionLabel(const Repository& r, const std::optional<QString>& primaryAction) {
  if (primaryAction == QLatin1String("publish")) return QStringLiteral("Publish");
  if (primaryAction == QLatin1String("push")) return QStringLiteral("Push");
  if (primaryAction == QLatin1String("pull")) return QStringLiteral("Pull");
  if (r.noUpstream) return QStringLiteral("Publishing disabled");
  const bool error = r.error.has_value();
  if (r.ahead >= 1 && r.behind == 0 && !r.diverged && !r.detached && !error) {
    return QStringLiteral("Push disabled");
  }
  if (r.behind >= 1 && r.ahead == 0 && !r.dirty && !r.diverged && !r.detached &&
      !r.isCheckedOutNowhere() && !error) {
    return QStringLiteral("Fast-forward pull disabled");
  }
  // Diverged is not tested here: with nothing to push or pull it reads as up to date.
  if (r.ahead == 0 && r.behind == 0 && !r.detached && !r.dirty && !error) {
    return QStringLiteral("Up to date");
  }
  // A branch the scan could not inspect has unknown counts: it must not
  // read as pushed or ready; its error line says why.
  if (error && !r.detached) return QStringLiteral("Status unknown");
  return r.state();
}

RepositoryRow::RepositoryRow(AppModel& model, const Repository& repository, QWidget* parent)
    : QWidget(parent), model_(model), repository_(repository) {
  setObjectName(QStringLiteral("repositoryRow"));
  closePreview_.setSingleShot(true);
  closePreview_.setInterval(200);
  connect(&closePreview_, &QTimer::timeout, this, [this] { setShowingPreview(false); });

  preview_ = new CommitPreview(repository_, this);
  preview_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  // A window of its own that still takes the row's palette and font.
  preview_->setAttribute(Qt::WA_WindowPropagation);
  preview_->hide();
  connect(preview_, &CommitPreview::hoverChanged, this, &RepositoryRow::previewHover);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  buildLabel();
  buildLines();

  for (auto changed : {&AppModel::configurationChanged, &AppModel::actionErrorsChanged,
                       &AppModel::isBusyChanged, &AppModel::isRefreshingChanged,
                       &AppModel::isStaleChanged, &AppModel::cleanupCandidatesChanged,
                       &AppModel::repositoriesChanged, &AppModel::heldActionChanged}) {
    connect(&model_, changed, this, &RepositoryRow::refresh);
  }
  refresh();
}

void RepositoryRow::buildLabel() {
  button_ = new RowButton(this);
  auto* label = new QVBoxLayout(button_);
  label->setContentsMargins(10, 10, 10, 10);
  label->setSpacing(5);

  auto* top = new QHBoxLayout;
  // Name, branch and path stay on one line, shortened to what the row
  // leaves beside the counts and the state, which keep their whole width.
  name_ = semibold(styled(new ElidingLabel(Qt::ElideRight), TextSize::Body, QStringLiteral("name")));
  production_ = styledLabel(tr("PRODUCTION"), TextSize::Caption2, QStringLiteral("production"));
  production_->setStyleSheet(QStringLiteral("color: orange;"));
  counts_ = styledLabel({}, TextSize::Body, QStringLiteral("counts"));
  top->addWidget(name_);
  top->addWidget(production_);
  top->addStretch();
  top->addWidget(counts_);
  label->addLayout(top);

  auto* second = new QHBoxLayout;
  branch_ = styled(new ElidingLabel(Qt::ElideRight), TextSize::Body, QStringLiteral("branch"));
  actionLabel_ = secondary(styledLabel({}, TextSize::Caption, QStringLiteral("actionLabel")));
  second->addWidget(branch_);
  second->addStretch();
  second->addWidget(actionLabel_);
  label->addLayout(second);

  dirty_ = secondary(
      styledLabel(tr("Uncommitted changes"), TextSize::Caption, QStringLiteral("dirty")));
  notCheckedOut_ = secondary(
      styledLabel(tr("Not checked out"), TextSize::Caption, QStringLiteral("notCheckedOut")));
  path_ = secondary(
      styled(new ElidingLabel(Qt::ElideMiddle), TextSize::Caption2, QStringLiteral("path")));
  label->addWidget(dirty_);
  label->addWidget(notCheckedOut_);
  label->addWidget(path_);
  // Clicks anywhere on the label reach the button, not the texts.
  for (QLabel* text : button_->findChildren<QLabel*>()) {
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  connect(button_, &QAbstractButton::clicked, this, [this] {
    if (!button_->clickable()) return;
    setShowingPreview(false);
    model_.activate(repository_);
  });
  layout()->addWidget(button_);
}

void RepositoryRow::buildLines() {
  missingLine_ = new QWidget(this);
  auto* missing = new QHBoxLayout(missingLine_);
  missing->setContentsMargins(10, 0, 10, 0);
  missingText_ = secondary(styledLabel({}, TextSize::Caption, QStringLiteral("missingWorktrees")));
  prune_ = new QPushButton(tr("Clean up…"), missingLine_);
  prune_->setObjectName(QStringLiteral("pruneWorktrees"));
  connect(prune_, &QPushButton::clicked, this,
          [this] { request(QStringLiteral("prune-worktrees")); });
  missing->addWidget(missingText_);
  missing->addWidget(prune_);
  missing->addStretch();
  layout()->addWidget(missingLine_);

  actionLine_ = new QWidget(this);
  auto* actions = new QHBoxLayout(actionLine_);
  actions->setContentsMargins(10, 0, 10, 0);
  more_ = new QToolButton(actionLine_);
  more_->setObjectName(QStringLiteral("more"));
  more_->setText(tr("More"));
  more_->setPopupMode(QToolButton::InstantPopup);
  more_->setAutoRaise(true);
  more_->setMenu(new QMenu(more_));
  cleanup_ = new QPushButton(tr("Cleanup suggestions…"), actionLine_);
  cleanup_->setObjectName(QStringLiteral("cleanupSuggestions"));
  cleanup_->setFlat(true);
  connect(cleanup_, &QPushButton::clicked, this,
          [this] { model_.setCleanupSelection(repository_.repoPath); });
  actions->addWidget(more_);
  actions->addWidget(cleanup_);
  actions->addStretch();
  layout()->addWidget(actionLine_);

  error_ = selectable(errorColoured(styledLabel({}, TextSize::Caption, QStringLiteral("error"))));
  error_->setContentsMargins(10, 0, 10, 0);
  layout()->addWidget(error_);
}

void RepositoryRow::setRepository(const Repository& repository) {
  if (repository == repository_) return;
  repository_ = repository;
  preview_->setRepository(repository_);
  refresh();
}

void RepositoryRow::refresh() {
  const Repository& r = repository_;
  const SafetySettings switches = r.settings(model_.configuration());
  const std::optional<QString> primary = r.primaryAction(switches);
  const bool blocked = model_.actionsBlocked();

  button_->setClickable(primary.has_value());
  button_->setEnabled(!primary || !blocked);
  name_->setText(r.name);
  production_->setVisible(r.production);
  const std::optional<QString> counts = waitingCounts(r);
  counts_->setText(counts.value_or(QString()));
  counts_->setVisible(counts.has_value());
  branch_->setText(r.detached ? QStringLiteral("Detached HEAD") : r.branch);
  // A click the running refresh holds back says so on its row until it runs.
  const std::optional<HeldAction>& held = model_.heldAction();
  actionLabel_->setText(held && held->key == r.id() ? tr("Waits for the scan to end")
                                                    : actionLabel(r, primary));
  dirty_->setVisible(r.dirty);
  notCheckedOut_->setVisible(r.isCheckedOutNowhere());
  path_->setText(r.path);

  const qsizetype missing = r.missingWorktrees ? r.missingWorktrees->size() : 0;
  missingLine_->setVisible(missing > 0);
  missingText_->setText(QString::number(missing) +
                        tr(" worktrees point to folders that no longer exist"));
  prune_->setEnabled(!blocked && r.pruneToken.has_value());

  const bool anyMore = switches.pushTags.value_or(false) || switches.pullRebase.value_or(false) ||
                       switches.rewriteHistory.value_or(false) ||
                       switches.deleteRemote.value_or(false);
  more_->setVisible(!r.detached && !r.noUpstream && !r.error && anyMore);
  more_->setEnabled(!blocked);
  refreshMoreMenu(switches);
  cleanup_->setVisible(hasCleanupSuggestions());
  cleanup_->setEnabled(!blocked);
  actionLine_->setVisible(!more_->isHidden() || !cleanup_->isHidden());

  const auto actionError = model_.actionErrors().constFind(r.id());
  const std::optional<QString> error = actionError != model_.actionErrors().constEnd()
                                           ? std::optional(*actionError)
                                           : r.error;
  error_->setText(error.value_or(QString()));
  error_->setVisible(error.has_value());
}

void RepositoryRow::refreshMoreMenu(const SafetySettings& switches) {
  QMenu* menu = more_->menu();
  menu->clear();
  auto entry = [this, menu](const QString& text, const QString& verb) {
    QAction* action = menu->addAction(text);
    connect(action, &QAction::triggered, this, [this, verb] { request(verb); });
    return action;
  };
  if (switches.pushTags.value_or(false)) {
    entry(tr("Push tags on pushed commits"), QStringLiteral("push-tags"));
  }
  if (switches.pullRebase.value_or(false) && repository_.behind > 0) {
    entry(tr("Pull with rebase"), QStringLiteral("rebase"))
        ->setEnabled(!repository_.dirty && !repository_.isCheckedOutNowhere());
  }
  if (switches.rewriteHistory.value_or(false)) {
    entry(tr("Rewrite remote history…"), QStringLiteral("rewrite"));
  }
  if (switches.deleteRemote.value_or(false)) {
    entry(tr("Delete remote branch…"), QStringLiteral("delete-remote"));
  }
}

bool RepositoryRow::hasCleanupSuggestions() const {
  for (const CleanupCandidate& candidate : model_.cleanupCandidates()) {
    for (const Repository& listed : model_.repositories()) {
      if (listed.id() == candidate.id() && listed.repoPath == repository_.repoPath) return true;
    }
  }
  return false;
}

void RepositoryRow::request(const QString& verb) {
  model_.request(verb, repository_, std::nullopt, false);
}

void RepositoryRow::previewHover(bool over) {
  closePreview_.stop();
  if (over) {
    setShowingPreview(!repository_.commits.isEmpty() && !model_.actionPrompt() &&
                      !model_.cleanupSelection());
    return;
  }
  closePreview_.start();
}

void RepositoryRow::setShowingPreview(bool showing) {
  showingPreview_ = showing;
  if (showing && isVisible()) {
    const QRect row(mapToGlobal(QPoint(0, 0)), size());
    const QScreen* shown = screen();
    const QRect available = shown ? shown->availableGeometry() : QRect();
    preview_->move(previewPosition(row, preview_->size(), available));
    const bool opened = preview_->isHidden();
    preview_->show();
    if (opened) emit previewOpened();
  } else {
    preview_->hide();
  }
}

void RepositoryRow::setHovered(bool hovered) {
  if (hovered == hovered_) return;
  hovered_ = hovered;
  update();
  previewHover(hovered);
}

void RepositoryRow::closePreview() {
  closePreview_.stop();
  setShowingPreview(false);
}

void RepositoryRow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Off screen: a pending close is dropped; whether the preview shows stays.
  closePreview_.stop();
  preview_->hide();
}

void RepositoryRow::paintEvent(QPaintEvent*) {
  if (!hovered_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor tint = palette().color(QPalette::Highlight);
  tint.setAlphaF(0.08);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 8, 8);
  painter.fillPath(shape, tint);
}

}  // namespace orvane
