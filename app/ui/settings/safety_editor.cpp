/*
 * Builds a form of combo boxes over a safety record that is held elsewhere and reached only
 * through the binding. The bool and policy pickers each supply two closures, one that turns a
 * record into the item value to select and one that puts a chosen value into a record, and the
 * shared picker does the widget work. A choice by the user reads the record, changes one field,
 * writes it back and then shows all boxes again from a new read. The constructor already reads the
 * binding, so it must be usable by then.
 */
#include "app/ui/settings/safety_editor.h"

#include "app/ui/settings/eliding_combo_box.h"
#include "app/ui/wheel_focus.h"

namespace orvane {

namespace {

// The unnamed second parameter only selects the overload by its type, so the policy template can
// call one name for either enum.
std::optional<PublishPolicy> policyFromRawValue(const QString& text, PublishPolicy) {
  return publishPolicyFromRawValue(text);
}
std::optional<CleanupPolicy> policyFromRawValue(const QString& text, CleanupPolicy) {
  return cleanupPolicyFromRawValue(text);
}

}  // namespace

SafetyEditor::SafetyEditor(SafetyBinding settings, bool inherits, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)), inherits_(inherits),
      rows_(new QFormLayout(this)) {
  setObjectName(QStringLiteral("safetyEditor"));
  rows_->setContentsMargins(0, 0, 0, 0);
  // Every field of this record is dereferenced below, so it must have all nine switches set.
  const SafetySettings safe = SafetySettings::safe();
  boolPicker(tr("Push existing upstream"), &SafetySettings::pushExisting, *safe.pushExisting)
      ->setObjectName(QStringLiteral("pushExisting"));
  boolPicker(tr("Pull fast-forward"), &SafetySettings::pullFF, *safe.pullFF)
      ->setObjectName(QStringLiteral("pullFF"));
  policyPicker(QStringLiteral("publish"), tr("Publish new branches"), &SafetySettings::publish,
               {{tr("Off"), QStringLiteral("off")},
                {tr("Ask each time"), QStringLiteral("ask")},
                {tr("Always"), QStringLiteral("always")}},
               *safe.publish);
  boolPicker(tr("Push tags on pushed commits"), &SafetySettings::pushTags, *safe.pushTags)
      ->setObjectName(QStringLiteral("pushTags"));
  boolPicker(tr("Pull with rebase"), &SafetySettings::pullRebase, *safe.pullRebase)
      ->setObjectName(QStringLiteral("pullRebase"));
  boolPicker(tr("Rewrite history with lease"), &SafetySettings::rewriteHistory,
             *safe.rewriteHistory)
      ->setObjectName(QStringLiteral("rewriteHistory"));
  policyPicker(QStringLiteral("cleanup"), tr("Merged and pushed cleanup"),
               &SafetySettings::cleanup,
               {{tr("Off"), QStringLiteral("off")},
                {tr("Suggest"), QStringLiteral("suggest")},
                {tr("Automatic, clean worktrees only"), QStringLiteral("auto")}},
               *safe.cleanup);
  boolPicker(tr("Allow confirmed removal of dirty worktrees"), &SafetySettings::discardWorktree,
             *safe.discardWorktree)
      ->setObjectName(QStringLiteral("discardWorktree"));
  boolPicker(tr("Delete remote branches"), &SafetySettings::deleteRemote, *safe.deleteRemote)
      ->setObjectName(QStringLiteral("deleteRemote"));
  // Must follow the pickers: a combo box selects its first entry as items are added, and only this
  // replaces that with the record's values.
  refresh();
}

void SafetyEditor::refresh() {
  const SafetySettings current = settings_.read();
  for (const auto& show : shows_) show(current);
}

// Item values are 0 for off, 1 for on and -1 for unset. An unset field with a fallback of true
// gives 1 and shows "On", but gives -1 and "Use global default" when inheriting.
QComboBox* SafetyEditor::boolPicker(const QString& title, BoolField field, bool fallback) {
  const bool inherits = inherits_;
  return picker(
      QString(), title, {{tr("Off"), 0}, {tr("On"), 1}},
      [=](const SafetySettings& record) {
        const std::optional<bool>& value = record.*field;
        if (value) return QVariant(*value ? 1 : 0);
        return QVariant(inherits ? -1 : (fallback ? 1 : 0));
      },
      [=](SafetySettings& record, const QVariant& chosen) {
        const int value = chosen.toInt();
        record.*field = value == -1 ? std::nullopt : std::optional<bool>(value == 1);
      });
}

// The entries' values must be spelled exactly as rawValue() spells the policy, because the item to
// select is found by comparing the two.
template <typename Policy>
QComboBox* SafetyEditor::policyPicker(const QString& name, const QString& title,
                                      std::optional<Policy> SafetySettings::*field,
                                      QList<Entry> entries, Policy fallback) {
  const bool inherits = inherits_;
  return picker(
      name, title, std::move(entries),
      [=](const SafetySettings& record) {
        const std::optional<Policy>& value = record.*field;
        if (value) return QVariant(rawValue(*value));
        return QVariant(inherits ? QString() : rawValue(fallback));
      },
      [=](SafetySettings& record, const QVariant& chosen) {
        // Only the type of the fallback matters here; its value is not used as a substitute for
        // text that names no policy.
        record.*field = policyFromRawValue(chosen.toString(), fallback);
      });
}

QComboBox* SafetyEditor::picker(const QString& name, const QString& title, QList<Entry> entries,
                                std::function<QVariant(const SafetySettings&)> shown,
                                std::function<void(SafetySettings&, const QVariant&)> choose) {
  auto* box = new ElidingComboBox(Qt::ElideRight, this);
  box->setObjectName(name);
  takeWheelOnlyWithFocus(box);
  if (inherits_) {
    // The value of the extra entry has to match what the shown closure returns for an unset field:
    // an empty string for policies, -1 for bools. The first entry's type tells which, so the list
    // must not be empty.
    const bool textual = entries.first().value.typeId() == QMetaType::QString;
    box->addItem(tr("Use global default"), textual ? QVariant(QString()) : QVariant(-1));
  }
  for (const Entry& entry : entries) box->addItem(entry.label, entry.value);
  rows_->addRow(title, box);

  shows_.append([box, shown](const SafetySettings& record) {
    box->setCurrentIndex(box->findData(shown(record)));
  });
  // The activated signal comes only from a user's choice, so the setCurrentIndex() calls made by a
  // refresh never write the record back.
  connect(box, &QComboBox::activated, this, [this, box, choose](int index) {
    // Reading again just before the change keeps the other fields at their present values, even if
    // they changed since the boxes were last filled.
    SafetySettings record = settings_.read();
    choose(record, box->itemData(index));
    settings_.write(record);
    refresh();  // show what the owner kept, which may not be what was chosen
  });
  return box;
}

}  // namespace orvane
