/*
 * Checks the view in which the user picks repositories from a folder search. Some tests build the
 * selection by hand to show one exact state; others run a search through the model, so that a
 * click travels from the control to the model and comes back as a redrawn view. The model's copy
 * of the search is the one that counts, and the view's copy follows it. Adding or cancelling
 * removes the search from the model, after which the view may still exist or may be deleted by its
 * owner.
 */
#include "app/ui/settings/repository_selection_view.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include "app/ui/model/app_model.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using testing::ModelHarness;
using testing::found;
using testing::visibleChild;
using testing::waitUntil;

// The texts of the labels with this name that the view shows.
QStringList texts(const QWidget& view, const char* name) {
  // Inside this function the local list hides the imported helper of the same name.
  QStringList found;
  for (const QWidget* label : testing::textsIn(view, name)) {
    bool shown = true;
    // A label can be hidden by any parent below the view, so the whole chain is walked. isHidden
    // is asked rather than isVisible because the view itself is often not shown, and then
    // isVisible is false for every label. The view's own state is left out for the same reason.
    for (const QWidget* up = label; up != &view; up = up->parentWidget()) {
      shown = shown && !up->isHidden();
    }
    if (shown) found.append(testing::textOf(label));
  }
  return found;
}

// A search of `folders` that has ended with `found` repositories.
RepositorySelection ended(const QStringList& folders, int found) {
  RepositorySelection selection(folders);
  for (int i = 0; i < found; ++i) {
    const QString n = QString::number(i);
    // The first path is the folder found and the second the main worktree's. They differ so that a
    // test can tell which one is drawn and which one is the key of the selection.
    selection.receive({"/p/wt/r" + n, "/p/main/r" + n, "r" + n});
  }
  selection.isSearching = false;
  return selection;
}

// A started model whose folder searches find `lines`.
struct SearchWorld {
  explicit SearchWorld(const QByteArray& lines) {
    harness.engine.reply("discover", lines);
    harness.engine.steps("discover", "out discover\n");
    harness.start();
    EXPECT_TRUE(harness.settle());
  }
  AppModel& model() const { return *harness.model; }
  // Adds the folders as a user would and returns when the search has ended. The result is a
  // reference and not a copy, so build the view from it before the model's searches change again.
  const RepositorySelection& search(const QStringList& folders) {
    model().addFolders(false);
    harness.presenter->folderChoices.last()(folders);
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that has a result.
    EXPECT_TRUE(waitUntil([&] { return !model().repositorySelections().last().isSearching; }));
    return model().repositorySelections().last();
  }
  ModelHarness harness;
};

TEST(RepositorySelectionViewTest, ShowsTheChoicesOnlyOnceTheSearchHasEnded) {
  ModelHarness harness;
  AppModel& model = harness.start();
  RepositorySelection running(QStringList{"/p"});
  running.receive({"/p/a", "/p/a", "a"});
  running.issues.append(ScanIssue{"/p/locked", "permission denied"});
  RepositorySelection nothing = ended({"/p"}, 0);
  RepositorySelection onlyIssues = nothing;
  // Both issues name one folder, the second with a trailing slash. Each gets its own line, but the
  // summary counts one folder.
  onlyIssues.issues = {{"/p/x", "permission denied"}, {"/p/x/", "again"}};

  struct Case {
    const char* name;
    RepositorySelection selection;
    bool choices, empty;
    QStringList issues, summary;
  } cases[] = {
      {"running", running, false, false, {"/p/locked: permission denied"},
       {"1 folder couldn't be read. You can add the repositories found."}},
      {"nothing", nothing, false, true, {}, {}},
      {"only issues", onlyIssues, false, true,
       {"/p/x: permission denied", "/p/x/: again"},
       {"1 folder couldn't be read. You can add the repositories found."}},
      {"found", ended({"/p"}, 2), true, false, {}, {}},
  };
  for (const Case& c : cases) {
    RepositorySelectionView view(model, c.selection);
    EXPECT_NE(visibleChild<QPushButton>(&view, "cancel"), nullptr) << c.name;
    // Issues show while the search still runs, but the choices wait for its end, so the first case
    // has an issue line and no add button.
    EXPECT_EQ(visibleChild<QPushButton>(&view, "addRepositories") != nullptr, c.choices) << c.name;
    EXPECT_EQ(visibleChild<QCheckBox>(&view, "watchFolders") != nullptr, c.choices) << c.name;
    EXPECT_EQ(texts(view, "noRepositories"),
              c.empty ? QStringList{"No repositories found. Try a folder closer to your projects."}
                      : QStringList())
        << c.name;
    EXPECT_EQ(texts(view, "issue"), c.issues) << c.name;
    EXPECT_EQ(texts(view, "issueSummary"), c.summary) << c.name;
  }
  EXPECT_TRUE(harness.settle());
}

TEST(RepositorySelectionViewTest, ListsEachRepositoryByNameAndPathInARowHighList) {
  ModelHarness harness;
  AppModel& model = harness.start();
  // A row is 54 high and the list stops growing at 240: four rows give 216, and five would give
  // 270 but are cut to 240.
  for (auto [n, height] : {std::pair{1, 54}, {4, 216}, {5, 240}, {9, 240}}) {
    RepositorySelectionView view(model, ended({"/p"}, n));
    EXPECT_EQ(view.findChild<QScrollArea*>("repositoryList")->height(), height) << n;
  }

  RepositorySelection two = ended({"/p", "/q"}, 2);
  // The selection is keyed by the main worktree's path, so this unticks the second row although
  // that row shows /p/wt/r1.
  two.selected.remove("/p/main/r1");
  RepositorySelectionView view(model, two);
  QStringList names;
  QList<bool> checked;
  for (QCheckBox* box : view.findChildren<QCheckBox*>("repository")) {
    names.append(box->text());
    checked.append(box->isChecked());
  }
  EXPECT_EQ(names, QStringList({"r0", "r1"}));
  EXPECT_EQ(checked, QList<bool>({true, false}));
  // The folder holding the repository is shown, never the main worktree's path.
  EXPECT_EQ(texts(view, "repositoryPath"), QStringList({"/p/wt/r0", "/p/wt/r1"}));
  EXPECT_EQ(texts(view, "selectedCount"), QStringList({"1 selected"}));
  EXPECT_EQ(view.findChild<QCheckBox*>("watchFolders")->text(),
            "Also watch these folders for new repositories");
  RepositorySelectionView one(model, ended({"/p"}, 1));
  EXPECT_EQ(one.findChild<QCheckBox*>("watchFolders")->text(),
            "Also watch this folder for new repositories");
  EXPECT_TRUE(harness.settle());
}

TEST(RepositorySelectionViewTest, FoundNamesAndPathsShowAsTheyAreInTextsAndTips) {
  ModelHarness harness;
  AppModel& model = harness.start();
  const QStringList names =
      testing::kMarkupNames + QStringList{testing::kReversedName, testing::kLineBreakName};
  RepositorySelection selection({"/p"});
  for (const QString& name : names) selection.receive({"/p/" + name, "/p/" + name, name});
  const QString unreadable = "/p/" + testing::kReversedName;
  // The message repeats the path, so the special characters have to be made visible in both halves
  // of the issue line.
  selection.issues.append({unreadable, "open " + unreadable + ": permission denied"});
  selection.isSearching = false;
  RepositorySelectionView view(model, selection);

  QStringList expected = testing::kMarkupNames;
  expected << testing::kReversedNameShown << "line break";
  QStringList boxes, tips;
  for (QCheckBox* box : view.findChildren<QCheckBox*>("repository")) {
    // In a button's text a single "&" turns the next letter into a keyboard shortcut and vanishes
    // from view. Names must therefore have it doubled, and then no shortcut is found.
    EXPECT_TRUE(QKeySequence::mnemonic(box->text()).isEmpty()) << box->text().toStdString();
    // Undoes the doubling to get the text as the user sees it.
    boxes << QString(box->text()).replace("&&", "&");
    tips << testing::toolTipAsShown(box->toolTip());
  }
  EXPECT_EQ(boxes, expected);
  EXPECT_EQ(tips, expected);
  EXPECT_EQ(testing::reversing(testing::drawnTexts(view)), QStringList());
  EXPECT_EQ(texts(view, "issue"), QStringList{"/p/" + testing::kReversedNameShown + ": open /p/" +
                                              testing::kReversedNameShown + ": permission denied"});
  EXPECT_TRUE(harness.settle());
}

TEST(RepositorySelectionViewTest, ControlsChangeTheSearchInTheModelAndAddSavesIt) {
  SearchWorld world(found("/p/a") + found("/p/b") + found("/p/c") + R"({"done":true})" "\n");
  const QString folder = world.harness.engine.folder.filePath("p");
  RepositorySelectionView view(world.model(), world.search({folder}));
  const QUuid id = view.selection().id;
  // Reads the search afresh from the model at each call. It needs a search to be there, so it must
  // not be called once "add" has removed the only one.
  auto current = [&] { return world.model().repositorySelections().first(); };
  QPushButton* add = view.findChild<QPushButton*>("addRepositories");
  QList<QCheckBox*> boxes = view.findChildren<QCheckBox*>("repository");
  ASSERT_EQ(boxes.size(), 3);
  EXPECT_EQ(add->text(), "Add 3 repositories");
  EXPECT_TRUE(add->isEnabled());

  view.findChild<QPushButton*>("selectNone")->click();
  EXPECT_TRUE(current().selected.isEmpty());
  EXPECT_EQ(add->text(), "Add 0 repositories");
  EXPECT_FALSE(add->isEnabled());

  boxes[1]->click();
  EXPECT_EQ(current().selected, QSet<QString>({"/p/b"}));
  EXPECT_EQ(texts(view, "selectedCount"), QStringList({"1 selected"}));
  boxes[1]->click();
  EXPECT_TRUE(current().selected.isEmpty());
  // One box is ticked first, so "select all" starts from a partly filled selection and must keep
  // what is in it.
  boxes[0]->click();
  view.findChild<QPushButton*>("selectAll")->click();
  EXPECT_EQ(current().selected, QSet<QString>({"/p/a", "/p/b", "/p/c"}));
  for (QCheckBox* box : boxes) EXPECT_TRUE(box->isChecked());

  view.findChild<QCheckBox*>("watchFolders")->click();
  // One click turns the option off, which shows that it was on by default.
  EXPECT_FALSE(current().watchFolders);
  EXPECT_FALSE(view.findChild<QCheckBox*>("watchFolders")->isChecked());

  add->click();
  EXPECT_TRUE(world.model().repositorySelections().isEmpty());
  // Watching the searched folder was turned off above, so the chosen repositories are saved one by
  // one in its place.
  EXPECT_EQ(world.model().configuration().watchedFolders, QStringList({"/p/a", "/p/b", "/p/c"}));
  EXPECT_EQ(view.selection().id, id);

  // The search is gone: a control the model ignores goes back to what was shown.
  boxes[2]->click();
  EXPECT_TRUE(boxes[2]->isChecked());
  EXPECT_TRUE(world.harness.settle());
}

TEST(RepositorySelectionViewTest, AnOwnerMayDeleteTheViewWhenTheModelDropsTheSearch) {
  SearchWorld world(found("/p/a") + R"({"done":true})" "\n");
  for (const char* control : {"addRepositories", "cancel"}) {
    const RepositorySelection& selection = world.search({"/p"});
    QPointer<RepositorySelectionView> view;
    // Connected before the view, so the owner acts first, as a settings window would.
    QObject owner;
    // Qt calls slots in the order they were connected, so this one deletes the view before the
    // view's own slot could run, and while its button is still handling the click. The view must
    // not touch its members after telling the model.
    QObject::connect(&world.model(), &AppModel::repositorySelectionsChanged, &owner, [&] {
      // The pointer turns null with the view, and deleting null does nothing, so a further
      // announcement is harmless.
      if (world.model().repositorySelections().isEmpty()) delete view.data();
    });
    view = new RepositorySelectionView(world.model(), selection);
    view->findChild<QPushButton*>(control)->click();
    EXPECT_TRUE(view.isNull()) << control;
    EXPECT_TRUE(world.model().repositorySelections().isEmpty()) << control;
  }
  EXPECT_TRUE(world.harness.settle());
}

}  // namespace
}  // namespace orvane
