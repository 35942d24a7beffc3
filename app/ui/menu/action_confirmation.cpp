/*
 * Builds one window-modal sheet from a prompt that never changes while the sheet lives, so the
 * texts, lists and buttons are laid out once, in the constructor. Afterwards only the enabled
 * state of the confirming buttons and the visibility of the waiting note vary. Both are set in
 * refresh(), which runs on every edit of the name field and on four change signals of the model. A
 * click passes the prompt and the typed text to the model, and nothing here closes the sheet
 * itself.
 */
#include "app/ui/menu/action_confirmation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "app/core/foundation/shown_text.h"
#include "app/ui/model/app_model.h"
#include "app/ui/menu/enter_key.h"
#include "app/ui/menu/focus_ring.h"
#include "app/ui/menu/sheet_host.h"
#include "app/ui/view_style.h"
#include "app/ui/wrapping_text.h"

namespace orvane {

namespace {

constexpr int kConfirmationWidth = 420;
constexpr int kConfirmationMargin = 24;

/// A list of selectable lines that scrolls within 180 points.
QWidget* scrollingList(const QStringList& entries, int spacing, const QString& objectName) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  // A negative spacing keeps the layout's default: the file list passes -1 for that, while 0 would
  // pack the lines together.
  if (spacing >= 0) column->setSpacing(spacing);
  for (const QString& entry : entries) {
    column->addWidget(new SelectableText(shownLine(entry), QStringLiteral("entry"), TextSize::Body));
  }
  // The content grows to fill the scroll area; the stretch takes the surplus, or a few short lines
  // would spread apart.
  column->addStretch();
  auto* scroll = new QScrollArea;
  scroll->setObjectName(objectName);
  scroll->setWidget(content);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The width left inside the sheet's margins, 420 - 2 * 24 = 372: where the lines wrap, and so
  // how tall the list is, depends on it.
  fitListHeight(scroll, kConfirmationWidth - 2 * kConfirmationMargin, 180);
  return scroll;
}

}  // namespace

ActionConfirmation::ActionConfirmation(AppModel& model, ActionPrompt prompt, QWidget* parent)
    : QDialog(parent), model_(model), prompt_(std::move(prompt)) {
  setObjectName(QStringLiteral("actionConfirmation"));
  setWindowModality(Qt::WindowModal);
  // Exactly this wide; every text wraps inside, and the height follows.
  setFixedWidth(kConfirmationWidth);
  setAutoFillBackground(true);
  // Refers to the member: the parameter was moved from in the initializer list.
  const Repository& repository = prompt_.repository;
  const QString title = prompt_.title();
  setWindowTitle(title);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kConfirmationMargin, kConfirmationMargin, kConfirmationMargin, kConfirmationMargin);
  column->setSpacing(16);

  auto* heading = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(18, 18));
  heading->addWidget(icon);
  heading->addWidget(wrapping(styledLabel(title, TextSize::Headline, QStringLiteral("title"))), 1);
  // Beside the title, where it takes no height: the buttons stay where they were clicked.
  waiting_ = secondary(styledLabel(tr("Waiting for the scan…"), TextSize::Caption,
                                   QStringLiteral("waiting")));
  heading->addWidget(waiting_);
  column->addLayout(heading);
  // A branch, name or path of one long word wraps anywhere rather than run
  // past the edge.
  column->addWidget(new WrappedText(
      title + tr(": ") + shownLine(repository.branch) + tr(" in ") + shownLine(repository.name),
      QStringLiteral("summary"), TextSize::Body));
  column->addWidget(secondaryText(
      new SelectableText(shownLine(repository.path), QStringLiteral("path"), TextSize::Caption)));
  addExplanation(column);

  if (prompt_.candidate && prompt_.candidate->dirty) {
    column->addWidget(errorColoured(styledLabel(tr("These uncommitted or ignored files will be lost:"),
                                                TextSize::Body, QStringLiteral("lossWarning"))));
    column->addWidget(scrollingList(prompt_.candidate->files, -1, QStringLiteral("files")));
  }
  // Without a required name typedName_ stays null, which the `typed` lambda and canConfirm() both
  // allow for.
  if (prompt_.requiresTypedName()) {
    column->addWidget(wrapping(styledLabel(tr("Type the repository name to confirm."),
                                           TextSize::Body, QStringLiteral("typeNamePrompt"))));
    typedName_ = new QLineEdit;
    typedName_->setObjectName(QStringLiteral("typedName"));
    // Shown as the menu shows it; what is typed is compared with the name itself.
    typedName_->setPlaceholderText(shownLine(repository.name));
    connect(typedName_, &QLineEdit::textChanged, this, &ActionConfirmation::refresh);
    column->addWidget(typedName_);
    // The sheet opens with the keyboard in the name field.
    setFocusProxy(typedName_);
  }

  auto* buttons = new QHBoxLayout;
  auto* cancel = clickOnEnter(new QPushButton(tr("Cancel")));
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setAutoDefault(false);
  // Buttons take the keyboard from Tab only, which shows where it is.
  ringFocus(cancel);
  connect(cancel, &QPushButton::clicked, this, [this] { model_.dismissActionPrompt(); });
  buttons->addWidget(cancel);
  buttons->addStretch();
  // Captures the sheet rather than the text, so each click reads the field as it is then; a prompt
  // without the field gives an empty string.
  auto typed = [this] { return typedName_ ? typedName_->text() : QString(); };
  if (prompt_.verb == QLatin1String("publish")) {
    always_ = clickOnEnter(new QPushButton(tr("Always")));
    always_->setObjectName(QStringLiteral("always"));
    always_->setAutoDefault(false);
    ringFocus(always_);
    // Differs from the confirming button only in the last argument; refresh() enables and disables
    // the two together.
    connect(always_, &QPushButton::clicked, this,
            [this, typed] { model_.confirmAction(prompt_, typed(), true); });
    buttons->addWidget(always_);
  }
  confirm_ = clickOnEnter(new QPushButton(title));
  confirm_->setObjectName(QStringLiteral("confirm"));
  // Enter in the name field reaches the dialog, which clicks its default button only while that is
  // enabled, so a name that does not match confirms nothing.
  confirm_->setDefault(true);
  // The default button looks the same with and without the focus.
  ringFocus(confirm_);
  connect(confirm_, &QPushButton::clicked, this,
          [this, typed] { model_.confirmAction(prompt_, typed(), false); });
  buttons->addWidget(confirm_);
  column->addLayout(buttons);

  for (auto changed : {&AppModel::isBusyChanged, &AppModel::isRefreshingChanged,
                       &AppModel::isStaleChanged, &AppModel::heldActionChanged}) {
    connect(&model_, changed, this, &ActionConfirmation::refresh);
  }
  // Comes last because it uses confirm_ and waiting_, which must exist by now, and sets their
  // first state.
  refresh();
}

void ActionConfirmation::addExplanation(QLayout* column) {
  const QString& verb = prompt_.verb;
  const Repository& repository = prompt_.repository;
  QString text;
  if (verb == QLatin1String("prune-worktrees")) {
    text = tr("Remove entries for these missing folders. Nothing on disk changes. Locked entries "
              "are kept, and local branches stay available.");
  } else if (verb == QLatin1String("publish")) {
    text = tr("Create this branch on origin and set its upstream. Always applies to this "
              "repository only.");
  } else if (verb == QLatin1String("rewrite")) {
    text = tr("Replace the upstream branch with this local history. The lease refuses changes "
              "made on the remote during this action.");
  } else if (verb == QLatin1String("delete-remote")) {
    text = tr("Delete ") + shownLine(repository.upstream) +
           tr(" from its remote. The local branch stays on this computer.");
  } else {
    // Any other verb gets no explanation, and no empty label either.
    return;
  }
  column->addWidget(new WrappedText(text, QStringLiteral("explanation"), TextSize::Body));
  if (verb == QLatin1String("prune-worktrees")) {
    // An unset list of worktrees is shown as an empty one.
    column->addWidget(scrollingList(repository.missingWorktrees.value_or(QStringList()), 4,
                                    QStringLiteral("missingWorktrees")));
  }
}

// The early return also keeps the null typedName_ from being read. The placeholder does not count
// as text: for a repository named "Tool" an untouched field reads as empty and does not match, and
// neither do "tool" or "Tool " with a trailing space.
bool ActionConfirmation::canConfirm() const {
  if (!prompt_.requiresTypedName()) return true;
  // Exact, as the model and the engine compare it: case and spaces count.
  return typedName_->text() == prompt_.repository.name;
}

void ActionConfirmation::refresh() {
  // A refresh alone does not: the model carries the confirmation out once it ends.
  const bool enabled = canConfirm() && !model_.actionsBlocked();
  confirm_->setEnabled(enabled);
  if (always_) always_->setEnabled(enabled);
  const std::optional<HeldAction>& held = model_.heldAction();
  // Shown only if an action is held, it is already confirmed, and it belongs to this very prompt;
  // one held for another prompt leaves the note hidden.
  waiting_->setVisible(held && held->confirmed && held->promptID() == prompt_.id());
}

// QDialog sends Escape and the window's close button here. The base method is not called, so the
// sheet stays visible until it is closed from outside in answer to the model.
void ActionConfirmation::reject() { model_.dismissActionPrompt(); }

}  // namespace orvane
