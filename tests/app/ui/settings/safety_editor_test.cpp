/*
 * Checks the form of nine safety switches, each a picker that can be set or left unset. The editor
 * holds no record of its own: it reads and writes through a binding, which here leads to an Owner
 * that logs each write and may refuse to keep it. The second constructor argument decides how an
 * unset switch looks: as inheriting the global default, or as its built-in value. After a choice
 * the editor shows what the owner holds, not what was clicked.
 */
#include "app/ui/settings/safety_editor.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QStringList>

#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

// The order matters: the expected titles and texts below are compared with lists built by walking
// this array.
const char* const kPickers[] = {"pushExisting", "pullFF",     "publish",
                                "pushTags",     "pullRebase", "rewriteHistory",
                                "cleanup",      "discardWorktree", "deleteRemote"};

// A record that stores what is written, as the settings window does.
struct Owner {
  explicit Owner(SafetySettings stored = {}) : record(stored) {}
  // Both functions capture `this`, so an owner must outlive its editor and must not be copied or
  // moved once bound. The tests declare it first, which also destroys it last.
  SafetyBinding binding() {
    return {[this] { return record; },
            [this](const SafetySettings& written) {
              // Logged before the refusal is looked at, so a test can tell a refused write from
              // one that never came.
              writes.append(written);
              if (keeps) record = written;
            }};
  }
  SafetySettings record;
  bool keeps = true;
  QList<SafetySettings> writes;
};

QComboBox* picker(const SafetyEditor& editor, const char* name) {
  return editor.findChild<QComboBox*>(name);
}

QStringList shown(const SafetyEditor& editor) {
  QStringList texts;
  for (const char* name : kPickers) texts.append(picker(editor, name)->currentText());
  return texts;
}

// What the user does when picking an entry from the pop-up.
void choose(QComboBox* box, const QString& label) {
  // The ASSERT below leaves this helper and not the test that called it, so an unknown label is
  // reported and the caller goes on.
  const int index = box->findText(label);
  ASSERT_GE(index, 0) << label.toStdString();
  box->setCurrentIndex(index);
  // Qt sends this signal for a user's choice and not for setCurrentIndex, so it has to be sent by
  // hand.
  emit box->activated(index);
}

TEST(SafetyEditorTest, RowsCarryTheirTitlesAndEntriesInFieldOrder) {
  Owner owner;
  SafetyEditor global(owner.binding(), false);
  QStringList titles;
  for (const char* name : kPickers) {
    // The label is looked up from its picker, which ties each title to the right switch and not
    // just to a place in the form.
    titles.append(qobject_cast<QLabel*>(global.rows()->labelForField(picker(global, name)))->text());
  }
  EXPECT_EQ(titles, QStringList({"Push existing upstream", "Pull fast-forward",
                                 "Publish new branches", "Push tags on pushed commits",
                                 "Pull with rebase", "Rewrite history with lease",
                                 "Merged and pushed cleanup",
                                 "Allow confirmed removal of dirty worktrees",
                                 "Delete remote branches"}));

  auto entries = [](QComboBox* box) {
    QStringList labels;
    for (int i = 0; i < box->count(); ++i) labels.append(box->itemText(i));
    return labels;
  };
  EXPECT_EQ(entries(picker(global, "pushTags")), QStringList({"Off", "On"}));
  EXPECT_EQ(entries(picker(global, "publish")), QStringList({"Off", "Ask each time", "Always"}));
  EXPECT_EQ(entries(picker(global, "cleanup")),
            QStringList({"Off", "Suggest", "Automatic, clean worktrees only"}));
  SafetyEditor override(owner.binding(), true);
  for (const char* name : kPickers) {
    EXPECT_EQ(entries(picker(override, name)).first(), "Use global default") << name;
    // An override has the same entries as the global editor plus the one for inheriting, which
    // comes first.
    EXPECT_EQ(picker(override, name)->count(), picker(global, name)->count() + 1) << name;
  }
}

TEST(SafetyEditorTest, ShowsSetSwitchesAndUnsetOnesByTarget) {
  SafetySettings mixed;
  mixed.pushExisting = false;
  mixed.publish = PublishPolicy::Always;
  mixed.pullRebase = true;
  mixed.cleanup = CleanupPolicy::Auto;
  const QString inherit = "Use global default";
  // With pushTags unset, the override editor shows "Use global default" and the global one shows
  // "Off". Switches that are set read the same in both.
  struct Case {
    SafetySettings record;
    bool inherits;
    QStringList texts;
  } cases[] = {
      {{}, true, QStringList(9, inherit)},
      {{}, false, {"On", "On", "Ask each time", "Off", "Off", "Off", "Suggest", "Off", "Off"}},
      {mixed, true,
       {"Off", inherit, "Always", inherit, "On", inherit, "Automatic, clean worktrees only",
        inherit, inherit}},
      {mixed, false,
       {"Off", "On", "Always", "Off", "On", "Off", "Automatic, clean worktrees only", "Off",
        "Off"}},
  };
  for (const Case& c : cases) {
    Owner owner{c.record};
    SafetyEditor editor(owner.binding(), c.inherits);
    EXPECT_EQ(shown(editor), c.texts) << "inherits " << c.inherits;
    // Filling the pickers changes their current entries, and this must not be taken for a choice
    // and written back.
    EXPECT_TRUE(owner.writes.isEmpty());
  }
}

TEST(SafetyEditorTest, EachChoiceWritesOneWholeRecordChangingOnlyItsSwitch) {
  // Three switches start out set, so a write that dropped the untouched ones would differ from the
  // expected record.
  SafetySettings before;
  before.pullFF = true;
  before.pushTags = true;
  before.publish = PublishPolicy::Off;
  Owner owner{before};
  SafetyEditor editor(owner.binding(), true);

  struct Step {
    const char* picker;
    QString label;
    std::function<void(SafetySettings&)> expected;
  } steps[] = {
      {"pullFF", "Use global default", [](SafetySettings& s) { s.pullFF.reset(); }},
      {"deleteRemote", "On", [](SafetySettings& s) { s.deleteRemote = true; }},
      {"pushTags", "Off", [](SafetySettings& s) { s.pushTags = false; }},
      {"publish", "Always", [](SafetySettings& s) { s.publish = PublishPolicy::Always; }},
      {"publish", "Use global default", [](SafetySettings& s) { s.publish.reset(); }},
      {"cleanup", "Automatic, clean worktrees only",
       [](SafetySettings& s) { s.cleanup = CleanupPolicy::Auto; }},
  };
  SafetySettings expected = before;
  int writes = 0;
  for (const Step& step : steps) {
    choose(picker(editor, step.picker), step.label);
    // The expected record is carried from step to step. After the third step pullFF is unset,
    // deleteRemote is on, pushTags is off and publish is still Off from the start.
    step.expected(expected);
    // One choice must give exactly one write. The test stops here otherwise, because last() may
    // not be called on an empty list.
    ASSERT_EQ(owner.writes.size(), ++writes) << step.picker;
    EXPECT_EQ(owner.writes.last(), expected) << step.picker << " " << step.label.toStdString();
    EXPECT_EQ(picker(editor, step.picker)->currentText(), step.label);
  }
}

TEST(SafetyEditorTest, GlobalChoiceStaysExplicitAndARefusedWriteShowsTheKeptRecord) {
  Owner owner;
  SafetyEditor editor(owner.binding(), false);
  choose(picker(editor, "pushExisting"), "Off");
  ASSERT_EQ(owner.writes.size(), 1);
  // An unset optional is not equal to false, so this also proves that the switch was set
  // explicitly.
  EXPECT_EQ(owner.record.pushExisting, false);
  EXPECT_EQ(picker(editor, "pushExisting")->currentText(), "Off");

  // Choosing the built-in value sets it explicitly; nothing makes it unset again.
  choose(picker(editor, "cleanup"), "Suggest");
  EXPECT_EQ(owner.record.cleanup, CleanupPolicy::Suggest);

  owner.keeps = false;  // the owner could not save
  choose(picker(editor, "pullRebase"), "On");
  EXPECT_EQ(owner.writes.size(), 3);
  // The refused write left pullRebase unset, so the picker falls back from the clicked "On" to the
  // built-in "Off".
  EXPECT_EQ(picker(editor, "pullRebase")->currentText(), "Off");

  owner.record.pullFF = false;  // changed elsewhere
  // The binding has no way to announce a change, so whoever alters the record elsewhere has to ask
  // for a refresh.
  editor.refresh();
  EXPECT_EQ(picker(editor, "pullFF")->currentText(), "Off");
}

}  // namespace
}  // namespace orvane
