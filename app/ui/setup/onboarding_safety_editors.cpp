/*
 * Edits the safety controls and the guarded branch patterns, leaving the saved values to an owner
 * reached through callbacks. In the first editor a choice copies the controls last shown, changes
 * one and passes the set to `write_`; the owner answers with display(). In the second the user
 * types freely, and only a button calls `save_`. Both rely on display() to bring accepted values
 * back to the screen.
 */
#include "app/ui/setup/onboarding_safety_editors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/setup/onboarding_labels.h"
#include "app/ui/setup/setup_widgets.h"
#include "app/ui/wheel_focus.h"

namespace orvane {

namespace {

// Entries keep their order, which matters for the first: display() renames entry 0 and select()
// falls back to it, so it must be the current-default one.
QComboBox* picker(const QString& name, const QList<std::pair<QString, QVariant>>& entries) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  takeWheelOnlyWithFocus(box);
  for (const auto& [label, value] : entries) box->addItem(label, value);
  return box;
}

QString currentDefault(const QString& word) {
  return QObject::tr("Current default (%1)").arg(word);
}

/// -1 unset, 0 off, 1 on.
int switchNumber(const std::optional<bool>& on) { return on ? int(*on) : -1; }
// Reverses switchNumber(): -1 gives back unset, 1 on and 0 off.
std::optional<bool> switchValue(int number) {
  if (number == -1) return std::nullopt;
  return number == 1;
}

// Looks the entry up by its data, not its label, and falls back to entry 0 when none matches.
// setCurrentIndex() does not emit `activated`, so showing a value never writes it.
void select(QComboBox* box, const QVariant& value) {
  const int index = box->findData(value);
  box->setCurrentIndex(index < 0 ? 0 : index);
}

}  // namespace

// Each entry pairs a translated label with fixed data, so what is written does not depend on the
// language. The first labels are blank until display() names the defaults, so call it before the
// editor is seen.
OnboardingSafetyControlEditor::OnboardingSafetyControlEditor(
    std::function<void(const OnboardingSafetyControls&)> write, QWidget* parent)
    : QWidget(parent),
      write_(std::move(write)),
      publish_(picker(QStringLiteral("publishPicker"),
                      {{QString(), QString()},
                       {tr("Off"), QStringLiteral("off")},
                       {tr("Ask each time"), QStringLiteral("ask")},
                       {tr("Always"), QStringLiteral("always")}})),
      pushTags_(picker(QStringLiteral("pushTagsPicker"),
                       {{QString(), -1}, {tr("Off"), 0}, {tr("On"), 1}})),
      pullRebase_(picker(QStringLiteral("pullRebasePicker"),
                         {{QString(), -1}, {tr("Off"), 0}, {tr("On"), 1}})),
      cleanup_(picker(QStringLiteral("cleanupPicker"),
                      {{QString(), QString()},
                       {tr("Off"), QStringLiteral("off")},
                       {tr("Suggest"), QStringLiteral("suggest")},
                       {tr("Automatic, clean worktrees only"), QStringLiteral("auto")}})) {
  setObjectName(QStringLiteral("safetyControls"));
  auto* rows = new QFormLayout(this);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setVerticalSpacing(12);
  rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  rows->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  rows->addRow(tr("New branches"), publish_);
  rows->addRow(tr("Push tags"), pushTags_);
  rows->addRow(tr("Pull with rebase"), pullRebase_);
  rows->addRow(tr("Merged and pushed cleanup"), cleanup_);

  // Each choice replaces one control and keeps the other three.
  connect(publish_, &QComboBox::activated, this, [this](int index) {
    // `shown_` stays as it is until display() replaces it. The owner therefore has to answer a
    // write with display() before the next choice, or that choice would start from the older set.
    OnboardingSafetyControls changed = shown_;
    changed.publish = publishPolicyFromRawValue(publish_->itemData(index).toString());
    write_(changed);
  });
  connect(pushTags_, &QComboBox::activated, this, [this](int index) {
    OnboardingSafetyControls changed = shown_;
    // The index is a position, not the switch number: entry 0 carries -1 and becomes unset, entry
    // 2 carries 1 and becomes on.
    changed.pushTags = switchValue(pushTags_->itemData(index).toInt());
    write_(changed);
  });
  connect(pullRebase_, &QComboBox::activated, this, [this](int index) {
    OnboardingSafetyControls changed = shown_;
    changed.pullRebase = switchValue(pullRebase_->itemData(index).toInt());
    write_(changed);
  });
  connect(cleanup_, &QComboBox::activated, this, [this](int index) {
    OnboardingSafetyControls changed = shown_;
    changed.cleanup = cleanupPolicyFromRawValue(cleanup_->itemData(index).toString());
    write_(changed);
  });
}

// `defaults` only supplies the wording of entry 0, while `controls` decides the selection. Unset
// push tags select -1, the default entry, and push tags set to off select 0, the "Off" entry, even
// where the default is off too.
void OnboardingSafetyControlEditor::display(const OnboardingSafetyControls& controls,
                                            const SafetySettings& defaults) {
  shown_ = controls;
  publish_->setItemText(0, currentDefault(publishWord(defaults.publish)));
  pushTags_->setItemText(0, currentDefault(switchWord(defaults.pushTags)));
  pullRebase_->setItemText(0, currentDefault(switchWord(defaults.pullRebase)));
  cleanup_->setItemText(0, currentDefault(cleanupWord(defaults.cleanup)));
  select(publish_, controls.publish ? rawValue(*controls.publish) : QString());
  select(pushTags_, switchNumber(controls.pushTags));
  select(pullRebase_, switchNumber(controls.pullRebase));
  select(cleanup_, controls.cleanup ? rawValue(*controls.cleanup) : QString());
}

// Neither button touches the text or `patterns_`; both change when the owner calls display() or
// reset().
OnboardingGuardedBranchesEditor::OnboardingGuardedBranchesEditor(
    std::function<void(const QStringList&)> save, QWidget* parent)
    : QWidget(parent), save_(std::move(save)), text_(new QLineEdit) {
  setObjectName(QStringLiteral("guardedBranchesEditor"));
  text_->setObjectName(QStringLiteral("guardedBranchesText"));
  text_->setPlaceholderText(tr("Guarded branches, separated by commas"));
  QPushButton* apply = setup::button(tr("Apply guarded branches"),
                                     QStringLiteral("applyGuardedBranches"));
  QPushButton* restore = setup::button(tr("Restore guarded defaults"),
                                       QStringLiteral("restoreGuardedBranches"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(text_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(apply);
  buttons->addWidget(restore);
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addWidget(setup::secondaryText(
      tr("Patterns cover all worktrees. Use release/* to guard release branches."),
      QStringLiteral("guardedBranchesCaption"), TextSize::Caption));
  // An empty field parses to an empty list, which is saved as such and does not bring the defaults
  // back.
  connect(apply, &QPushButton::clicked, this, [this] { save_(parse(text_->text())); });
  connect(restore, &QPushButton::clicked, this,
          [this] { save_(OnboardingPolicy::defaultGuardedBranches()); });
}

// Compares with the patterns last shown, not with the text. After {main}, an unsaved "main, dev"
// survives another display({main}), while display({main, dev}) rewrites the field.
void OnboardingGuardedBranchesEditor::display(const QStringList& patterns) {
  if (patterns == patterns_) return;
  reset(patterns);
}

// Records the patterns as well, so a following display() with the same list leaves the text alone.
void OnboardingGuardedBranchesEditor::reset(const QStringList& patterns) {
  patterns_ = patterns;
  text_->setText(patterns.join(QStringLiteral(", ")));
}

QStringList OnboardingGuardedBranchesEditor::parse(const QString& text) {
  // The range 0x0A to 0x0D runs from line feed to carriage return. A CR LF pair separates twice,
  // and the empty piece between is dropped.
  auto separates = [](QChar c) {
    const char16_t code = c.unicode();
    return code == u',' || (code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x2028 ||
           code == 0x2029;
  };
  // The tab is a control character outside the space category, so it is tested by itself; the
  // category also covers the no-break space.
  auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
  QStringList patterns;
  QString piece;
  auto finish = [&] {
    // Trims from both ends without crossing, so a piece of blanks alone ends with start equal to
    // end and adds nothing. Blanks inside a pattern stay.
    qsizetype start = 0, end = piece.size();
    while (start < end && blank(piece[start])) ++start;
    while (end > start && blank(piece[end - 1])) --end;
    if (end > start) patterns.append(piece.mid(start, end - start));
    piece.clear();
  };
  for (QChar c : text) {
    if (separates(c)) finish();
    else piece.append(c);
  }
  // Closes the last piece, which has no separator after it; following a trailing comma it is empty
  // and adds nothing.
  finish();
  return patterns;
}

}  // namespace orvane
