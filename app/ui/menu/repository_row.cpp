#include "app/ui/menu/repository_row.h"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/core/foundation/shown_text.h"
#include "app/core/presentation/menu_presentation.h"
#include "app/ui/model/app_model.h"
#include "app/ui/menu/commit_preview.h"
#include "app/ui/menu/enter_key.h"
#include "app/ui/menu/focus_ring.h"
#include "app/ui/eliding_label.h"
#include "app/ui/view_style.h"

namespace orvane {

/// The row's label as one button over its whole rectangle; a label that
/// does not react to clicks while the branch has no one-click action. It
/// takes the keyboard's focus only from Tab, and shows it with a ring.
/// Its texts leave the pointer to it, so it shows the tip of the one under
/// the pointer: the whole name, branch or path where the row shortens it.
class RowButton : public QAbstractButton {
 public:
  explicit RowButton(QWidget* parent) : QAbstractButton(parent) {
    // A button keeps its hinted width; the label shortens its texts instead.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    ringFocus(this, 7);
    installClickOnEnter(this);
    // The tip goes once the pointer leaves the text it is of.
    setMouseTracking(true);
  }
  void setClickable(bool clickable) {
    clickable_ = clickable;
    setObjectName(clickable ? QStringLiteral("rowButton") : QStringLiteral("rowLabel"));
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(clickable ? Qt::TabFocus : Qt::NoFocus);
  }
  bool clickable() const { return clickable_; }

 protected:
  bool hitButton(const QPoint& position) const override {
    return clickable_ && rect().contains(position);
  }
  bool event(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QAbstractButton::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    for (const ElidingLabel* text : findChildren<ElidingLabel*>()) {
      const QRect area(text->mapTo(this, QPoint(0, 0)), text->size());
      // Set as it is drawn: only a shortened text has one.
      if (text->isVisible() && area.contains(help->pos()) && !text->toolTip().isEmpty()) {
        QToolTip::showText(help->globalPos(), text->toolTip(), this, area);
        return true;
      }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  // The row paints its background, the texts inside are widgets of their
  // own: the button draws nothing but its focus ring.
  void paintEvent(QPaintEvent*) override {}

 private:
  bool clickable_ = false;
};

QString actionLabel(const Repository& r, const std::optional<QString>& primaryAction) {
  if (primaryAction == QLatin1String("publish")) return QStringLiteral("Publish");
  if (primaryAction == QLatin1String("push")) return QStringLiteral("Push");
  if (primaryAction == QLatin1String("pull")) return QStringLiteral("Pull");
  // A detached HEAD has no upstream, yet nothing is disabled: there is no
  // branch to push, pull or publish.
  if (r.detached) return QStringLiteral("Not on a branch");
  if (r.noUpstream) return QStringLiteral("Publishing disabled");
  const bool error = r.error.has_value();
  if (r.ahead >= 1 && r.behind == 0 && !r.diverged && !error) {
    return QStringLiteral("Push disabled");
  }
  if (r.behind >= 1 && r.ahead == 0 && !r.dirty && !r.diverged && !r.isCheckedOutNowhere() &&
      !error) {
    return QStringLiteral("Fast-forward pull disabled");
  }
  // Diverged is not tested here: with nothing to push or pull it reads as up to date.
  if (r.ahead == 0 && r.behind == 0 && !r.dirty && !error) {
    return QStringLiteral("Up to date");
  }
  // A branch the scan could not inspect has unknown counts: it must not
  // read as pushed or ready; its error line says why.
  if (error) return QStringLiteral("Status unknown");
  return r.state();
}

RepositoryRow::RepositoryRow(AppModel& model, const Repository& repository, QWidget* parent)
    : QWidget(parent), model_(model), repository_(repository) {
  setObjectName(QStringLiteral("repositoryRow"));
  // The row holding the keyboard for a control shows it as the control would.
  showFocusRing(this, 8);
  closePreview_.setSingleShot(true);
  closePreview_.setInterval(200);
  connect(&closePreview_, &QTimer::timeout, this, [this] { setShowingPreview(false); });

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

CommitPreview* RepositoryRow::preview() {
  if (!preview_) {
    preview_ = new CommitPreview(repository_, this);
    preview_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    // A window of its own that still takes the row's palette and font.
    preview_->setAttribute(Qt::WA_WindowPropagation);
    preview_->hide();
  }
  return preview_;
}

CommitPreview* RepositoryRow::shownPreview() const {
  return preview_ && preview_->isVisible() ? preview_ : nullptr;
}

QList<QWidget*> RepositoryRow::focusStops() const {
  QList<QWidget*> stops;
  if (window()->focusWidget() == this) stops.append(const_cast<RepositoryRow*>(this));
  for (QWidget* control : std::initializer_list<QWidget*>{button_, prune_, more_, cleanup_}) {
    if (control->focusPolicy() & Qt::TabFocus) stops.append(control);
  }
  return stops;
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
  dirty_->hide();
  notCheckedOut_->hide();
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
  prune_ = clickOnEnter(new QPushButton(tr("Clean up…"), missingLine_));
  prune_->setObjectName(QStringLiteral("pruneWorktrees"));
  // As in a menu, a click leaves no focus behind; Tab gives it.
  prune_->setFocusPolicy(Qt::TabFocus);
  connect(prune_, &QPushButton::clicked, this,
          [this] { request(QStringLiteral("prune-worktrees")); });
  missing->addWidget(missingText_);
  missing->addWidget(prune_);
  missing->addStretch();
  layout()->addWidget(missingLine_);

  actionLine_ = new QWidget(this);
  auto* actions = new QHBoxLayout(actionLine_);
  actions->setContentsMargins(10, 0, 10, 0);
  more_ = clickOnEnter(new QToolButton(actionLine_));
  more_->setObjectName(QStringLiteral("more"));
  more_->setText(tr("More"));
  more_->setPopupMode(QToolButton::InstantPopup);
  more_->setAutoRaise(true);
  more_->setMenu(new QMenu(more_));
  more_->setFocusPolicy(Qt::TabFocus);
  cleanup_ = clickOnEnter(new QPushButton(tr("Cleanup suggestions…"), actionLine_));
  cleanup_->setObjectName(QStringLiteral("cleanupSuggestions"));
  cleanup_->setFlat(true);
  // Flat, it would show no sign of the keyboard's focus.
  ringFocus(cleanup_);
  connect(cleanup_, &QPushButton::clicked, this,
          [this] { model_.setCleanupSelection(repository_.repoPath); });
  actions->addWidget(more_);
  actions->addWidget(cleanup_);
  actions->addStretch();
  layout()->addWidget(actionLine_);

  error_ = selectable(errorColoured(styledLabel({}, TextSize::Caption, QStringLiteral("error"))));
  error_->setContentsMargins(10, 0, 10, 0);
  layout()->addWidget(error_);
  missingLine_->hide();
  actionLine_->hide();
  error_->hide();
}

void RepositoryRow::setRepository(const Repository& repository) {
  if (repository == repository_) return;
  repository_ = repository;
  if (preview_) preview_->setRepository(repository_);
  refresh();
}

void RepositoryRow::setGone(bool gone) {
  if (gone == gone_) return;
  gone_ = gone;
  if (gone) closePreview();
  refresh();
}

RowLook RepositoryRow::look() const {
  const Repository& r = repository_;
  const SafetySettings switches = r.settings(model_.configuration());
  const std::optional<QString> primary = r.primaryAction(switches);
  // A row whose branch went takes no click while it keeps its place.
  const bool blocked = model_.actionsBlocked() || gone_;

  RowLook look;
  look.clickable = primary.has_value();
  look.labelEnabled = !primary || !blocked;
  look.name = shownLine(r.name);
  look.production = r.production;
  look.branch = r.detached ? QStringLiteral("Detached HEAD") : shownLine(r.branch);
  // A click the running refresh holds back says so on its row until it runs.
  const std::optional<HeldAction>& held = model_.heldAction();
  look.state = held && held->key == r.id() ? tr("Waits for the scan to end")
                                           : actionLabel(r, primary);
  look.gone = gone_;
  if (gone_) {
    // What the last scan said of it: nothing. Its commits are no longer
    // counted in the header, so the row shows none either.
    look.state = tr("No longer listed");
  } else {
    look.counts = waitingCounts(r);
  }
  look.dirty = r.dirty;
  look.notCheckedOut = r.isCheckedOutNowhere();
  look.path = shownLine(r.path);
  look.missingWorktrees = r.missingWorktrees ? r.missingWorktrees->size() : 0;
  look.pruneEnabled = !blocked && r.pruneToken.has_value();

  if (!r.detached && !r.noUpstream && !r.error) {
    if (switches.pushTags.value_or(false)) {
      look.moreEntries.append({tr("Push tags on pushed commits"), QStringLiteral("push-tags")});
    }
    if (switches.pullRebase.value_or(false) && r.behind > 0) {
      look.moreEntries.append({tr("Pull with rebase"), QStringLiteral("rebase"),
                               !r.dirty && !r.isCheckedOutNowhere()});
    }
    if (switches.rewriteHistory.value_or(false)) {
      look.moreEntries.append({tr("Rewrite remote history…"), QStringLiteral("rewrite")});
    }
    if (switches.deleteRemote.value_or(false)) {
      look.moreEntries.append({tr("Delete remote branch…"), QStringLiteral("delete-remote")});
    }
  }
  // A menu that would open on nothing is not offered.
  look.moreShown = !look.moreEntries.isEmpty();
  look.moreEnabled = !blocked;
  look.cleanupShown = model_.hasCleanupSuggestions(r.repoPath);
  look.cleanupEnabled = !blocked;

  const auto actionError = model_.actionErrors().constFind(r.id());
  const std::optional<QString> error =
      actionError != model_.actionErrors().constEnd() ? std::optional(*actionError) : r.error;
  if (error) look.error = shownText(*error);
  return look;
}

namespace {

/// Holds back the layout of the list a row is in while the row changes:
/// each line the row shows would lay out every row of the list again.
class ListLayoutHeld {
 public:
  explicit ListLayoutHeld(QWidget* row)
      : list_(row->parentWidget() ? row->parentWidget()->layout() : nullptr),
        held_(list_ && list_->isEnabled()) {
    if (held_) list_->setEnabled(false);
  }
  ~ListLayoutHeld() {
    if (!held_) return;
    list_->setEnabled(true);
    list_->invalidate();
  }
  ListLayoutHeld(const ListLayoutHeld&) = delete;
  ListLayoutHeld& operator=(const ListLayoutHeld&) = delete;

 private:
  QLayout* list_;
  bool held_;
};

}  // namespace

void RepositoryRow::refresh() {
  RowLook next = look();
  if (shown_ == next) return;
  const ListLayoutHeld held(this);
  // Greyed as a whole, every line of it. Disabled with its row, a control
  // with the keyboard lets go of it, where on its own it would hand it to
  // the next control, and Space would act on a branch the user never chose.
  setEnabled(!next.gone);
  button_->setClickable(next.clickable);
  button_->setEnabled(next.labelEnabled);
  name_->setText(next.name);
  production_->setVisible(next.production);
  counts_->setText(next.counts.value_or(QString()));
  counts_->setVisible(next.counts.has_value());
  branch_->setText(next.branch);
  actionLabel_->setText(next.state);
  dirty_->setVisible(next.dirty);
  notCheckedOut_->setVisible(next.notCheckedOut);
  path_->setText(next.path);

  missingLine_->setVisible(next.missingWorktrees > 0);
  missingText_->setText(QString::number(next.missingWorktrees) +
                        tr(" worktrees point to folders that no longer exist"));
  prune_->setEnabled(next.pruneEnabled);

  more_->setVisible(next.moreShown);
  more_->setEnabled(next.moreEnabled);
  if (!shown_ || shown_->moreEntries != next.moreEntries) showMoreEntries(next.moreEntries);
  cleanup_->setVisible(next.cleanupShown);
  cleanup_->setEnabled(next.cleanupEnabled);
  actionLine_->setVisible(next.moreShown || next.cleanupShown);

  error_->setText(next.error.value_or(QString()));
  error_->setVisible(next.error.has_value());
  shown_ = std::move(next);
  QWidget* focused = window()->focusWidget();
  if (focused == this && keyboardControl_ && takesKeyboard(keyboardControl_)) {
    takeKeyboard(keyboardControl_);
  } else if (focused && focused != this && isAncestorOf(focused) && !takesKeyboard(focused)) {
    // A label with nothing left to do keeps no keyboard, which Tab would not
    // find there; the row holds it instead.
    takeKeyboard(focused);
  }
  emit lookChanged();
}

bool RepositoryRow::takesKeyboard(const QWidget* control) const {
  return control->isEnabled() && control->isVisibleTo(this) &&
         (control->focusPolicy() & Qt::TabFocus);
}

void RepositoryRow::takeKeyboard(QWidget* control) {
  if (control != this && takesKeyboard(control)) {
    keyboardControl_.clear();
    control->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (control != this) keyboardControl_ = control;
  setFocus(Qt::OtherFocusReason);
}

bool RepositoryRow::focusNextPrevChild(bool next) {
  QWidget* focused = window()->focusWidget();
  // Not Tab: Qt moves the keyboard on from a control that was disabled or
  // hidden under it, as when the row's action starts or a refresh changes it.
  const bool leftWithout = focused && focused != this && isAncestorOf(focused) &&
                           !(focused->isEnabled() && focused->isVisibleTo(this));
  if (leftWithout && isEnabled() && isVisibleTo(window())) {
    takeKeyboard(focused);
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

void RepositoryRow::showMoreEntries(const QList<RowLook::Entry>& entries) {
  QMenu* menu = more_->menu();
  menu->clear();
  for (const RowLook::Entry& entry : entries) {
    QAction* action = menu->addAction(entry.text);
    action->setEnabled(entry.enabled);
    connect(action, &QAction::triggered, this, [this, verb = entry.verb] { request(verb); });
  }
}

void RepositoryRow::request(const QString& verb) {
  model_.request(verb, repository_, std::nullopt, false);
}

void RepositoryRow::previewHover(bool over) {
  closePreview_.stop();
  if (over) {
    setShowingPreview(!repository_.commits.isEmpty() && !model_.actionPrompt() &&
                      !model_.cleanupSelection() && !gone_);
    return;
  }
  // The pointer may reach the preview before the row hears it leave: the
  // delay starts only once it is on neither.
  if (hovered_ || previewHovered_) return;
  closePreview_.start();
}

void RepositoryRow::setShowingPreview(bool showing) {
  showingPreview_ = showing;
  if (showing && isVisible()) {
    CommitPreview* shown = preview();
    // Beside the menu's window, level with the row: over the window's edge,
    // the preview's scroll bar would also be the menu, and a pointer resting
    // there would be on neither.
    const QRect row(mapToGlobal(QPoint(0, 0)), size());
    const QRect menu = window()->frameGeometry();
    const QRect beside(menu.left(), row.top(), menu.width(), row.height());
    const QScreen* screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect placed = previewGeometry(beside, kPreviewSize, available);
    shown->setFixedSize(placed.size());
    shown->move(placed.topLeft());
    const bool opened = shown->isHidden();
    shown->show();
    if (opened) emit previewOpened();
  } else if (preview_) {
    preview_->hide();
  }
}

void RepositoryRow::setHovered(bool hovered) {
  if (hovered == hovered_) return;
  hovered_ = hovered;
  update();
  previewHover(hovered);
}

void RepositoryRow::setPreviewHovered(bool hovered) {
  if (hovered == previewHovered_) return;
  previewHovered_ = hovered;
  previewHover(hovered);
}

void RepositoryRow::closePreview() {
  closePreview_.stop();
  previewHovered_ = false;
  setShowingPreview(false);
}

void RepositoryRow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Off screen: a pending close is dropped; whether the preview shows stays.
  closePreview_.stop();
  previewHovered_ = false;
  if (preview_) preview_->hide();
}

void RepositoryRow::paintEvent(QPaintEvent*) {
  // A row that takes no click shows no sign of taking one.
  if (!hovered_ || gone_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor tint = palette().color(QPalette::Highlight);
  tint.setAlphaF(0.08);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 8, 8);
  painter.fillPath(shape, tint);
}

}  // namespace orvane
