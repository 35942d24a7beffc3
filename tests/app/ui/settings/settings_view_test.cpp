/*
 * Runs the whole settings window over a model whose engine answers, timer and folder panel are
 * under the test's control. A test prepares the configuration file and the scan answers, starts
 * the model, acts on a control or fires the timer, and then lets queued work finish before it
 * looks. Results are read from the widgets, from the model and from the file on disk, since a
 * change has to reach all three. Many tests hold on to widget pointers across a rescan, because
 * the window must update its controls in place and not replace them under the user.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QAbstractItemView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/core/configuration/configuration_store.h"
#include "app/ui/menu/action_confirmation.h"
#include "app/ui/model/app_model.h"
#include "app/ui/settings/interval_stepper.h"
#include "app/ui/settings/repository_selection_view.h"
#include "app/ui/settings/settings_view.h"
#include "app/ui/settings/settings_widgets.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using testing::ModelHarness;
using testing::scanEntry;
using testing::scanReport;
using testing::waitUntil;

/// One scanned branch of the repository at `repoPath`, named `name`, with `changes` laid over it.
QByteArray row(const QByteArray& path, const QByteArray& repoPath, const char* name,
               const nlohmann::json& changes = nlohmann::json::object()) {
  // The standard entry is parsed and then changed, so a test spells out just what matters to it.
  // The changes are laid on last and replace whole top-level values, and would replace even the
  // name.
  nlohmann::json entry = nlohmann::json::parse(scanEntry(path, repoPath, "main").toStdString());
  entry["name"] = name;
  entry.update(changes);
  return QByteArray::fromStdString(entry.dump());
}

/// The settings view over a started model whose scans find `rows`.
class SettingsWorld {
 public:
  explicit SettingsWorld(const QByteArrayList& rows = {},
                         const Configuration& stored = Configuration({"/w"}, {}, 60)) {
    // The file and the scan answers have to be in place before the start, because the model loads
    // the one and asks for the other while it starts.
    ConfigurationStore(harness.configPath).save(stored);
    harness.scanAnswers(scanReport(rows));
    harness.start();
    EXPECT_TRUE(harness.settle());
    open();
  }
  /// A configuration file that cannot be decoded.
  struct Broken {
    QByteArray text;
  };
  // Broken is a type of its own so that this constructor cannot be mistaken for the one taking
  // rows. The text goes under the file name the model will read.
  explicit SettingsWorld(const Broken& configuration) {
    harness.engine.folder.write(QFileInfo(harness.configPath).fileName(), configuration.text);
    harness.start();
    EXPECT_TRUE(harness.settle());
    open();
  }

  AppModel& model() { return *harness.model; }
  /// Lets the view redraw after the model's announcements.
  void redraw() {
    // The order matters: the model must finish its work first, since its announcements are what
    // queue the redraw awaited next.
    harness.settle();
    testing::waitUntilIdle("the settings to redraw");
  }
  // A missing child is reported by name and null is still returned, because ASSERT cannot be used
  // in a function with a result. A caller that goes on to use the pointer then crashes with the
  // reason already printed.
  template <typename T>
  T* find(const QString& name) {
    T* child = view->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name.toStdString();
    return child;
  }
  template <typename T>
  QList<T*> all(const QString& name) {
    return view->findChildren<T*>(name);
  }
  QStringList texts(const QString& name) {
    QStringList result;
    for (const QWidget* text : testing::textsIn(*view, name)) result.append(testing::textOf(text));
    return result;
  }
  // Reads the file anew each time, so a test sees what was really saved and not what the model
  // holds in memory.
  Configuration stored() const { return ConfigurationStore(harness.configPath).load(); }
  /// The repository paths of the order list from top to bottom, as drawn.
  QStringList listedPaths() {
    view->show();
    testing::waitUntilIdle("the order list to lay out its rows");
    auto* list = find<QListWidget>("repositoryOrderList");
    // Keyed by top edge, so the map sorts the rows as they are drawn. Two rows at the same height
    // would share one key, and the map would then be smaller than the list.
    QMap<int, QString> byTop;
    for (int i = 0; i < list->count(); ++i) {
      QWidget* shown = list->itemWidget(list->item(i));
      // The row's widget and its item are placed separately, and after a move a widget could be
      // left behind at its old place.
      EXPECT_EQ(shown->geometry().top(), list->visualItemRect(list->item(i)).top()) << i;
      byTop.insert(shown->geometry().top(), shown->findChild<QLabel*>("repositoryPath")->text());
    }
    EXPECT_EQ(byTop.size(), list->count()) << "rows drawn over each other";
    return byTop.values();
  }

  ModelHarness harness;
  QStringList openedFolders;
  // Declared after the harness and therefore destroyed before it, as the view refers to the model
  // that the harness owns.
  std::unique_ptr<SettingsView> view;

 private:
  void open() {
    view = std::make_unique<SettingsView>(
        model(), *model().updater(), "updates.example",
        [this](const QString& folder) { openedFolders.append(folder); });
    redraw();
  }
};

TEST(SettingsViewTest, RepositoryListIsFiftyTwoPointsARowBetweenEightyAndTwoHundredSixty) {
  // The height is 52 times the rows, kept between 80 and 260: one row would be 52 and becomes 80,
  // two give 104, and twelve would be 624 and become 260.
  const QList<std::pair<int, int>> cases{{0, 80}, {1, 80}, {2, 104}, {4, 208}, {5, 260}, {12, 260}};
  for (const auto& [rows, height] : cases) {
    EXPECT_EQ(SettingsView::repositoryListHeight(rows), height) << rows;
  }
}

TEST(SettingsViewTest, SectionsShowOneRowPerRepositoryAndEveryRepositoryOnceInApplyTo) {
  // Two worktrees of /w/b, and /w/a listed after it by the scan.
  SettingsWorld world({row("/w/b", "/w/b", "bee"), row("/w/b-wt", "/w/b", "bee"),
                       row("/w/a", "/w/a", "ay")});
  QStringList headers;
  for (QGroupBox* section : world.view->findChildren<QGroupBox*>()) {
    // The view is not shown here, so isVisible would be false throughout; isHidden reports what
    // was hidden on purpose.
    if (!section->isHidden()) headers.append(section->title());
  }
  // No repository has missing worktrees, so their section does not show.
  EXPECT_EQ(headers, QStringList({"Repositories", "Watched folders", "Production repositories",
                                  "Scanning", "Safety", "Updates", ""}));

  auto* list = world.find<QListWidget>("repositoryOrderList");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->height(), 104);
  // The two worktrees of /w/b share one row, and the list keeps the scan's order.
  EXPECT_EQ(world.texts("repositoryPath"), QStringList({"/w/b", "/w/a"}));

  auto* applyTo = world.find<QComboBox>("applyToPicker");
  QStringList entries;
  for (int i = 0; i < applyTo->count(); ++i) entries.append(applyTo->itemText(i));
  // The picker lists the same two repositories after its first entry, but with /w/a ahead of /w/b.
  EXPECT_EQ(entries, QStringList({"Global defaults", "/w/a", "/w/b"}));
  EXPECT_EQ(applyTo->currentIndex(), 0);
  EXPECT_EQ(world.texts("updatesCaption"),
            QStringList({"orvane checks updates.example for updates once a day. You can check "
                         "manually from the menu at any time."}));
}

TEST(SettingsViewTest, NamesAndPathsFromOutsideShowAsTheyAreOnOneLineAndInTheirTips) {
  using testing::kReversedName;
  using testing::kReversedNameShown;
  const QByteArray reversed = "/w/" + kReversedName.toUtf8();
  // The first row also has a missing worktree, so its odd name is drawn in that section too and
  // not just in the repository list.
  QByteArrayList rows{
      row(reversed, reversed, kReversedName.toUtf8().constData(),
          {{"missing_worktrees", nlohmann::json::array({"/w/gone"})}, {"prune_token", "t"}}),
      row("/w/line", "/w/line", "line\nbreak")};
  // Long enough to be shortened in the repository list.
  const QString tail = " of the northwind traders platform services and release engineering";
  for (qsizetype i = 0; i < testing::kMarkupNames.size(); ++i) {
    const QByteArray path = "/w/m" + QByteArray::number(i);
    rows << row(path, path, (testing::kMarkupNames[i] + tail).toUtf8().constData());
  }
  // The same path is stored as a watched folder and as a production repository, which puts it
  // through the path labels of both sections.
  SettingsWorld world(rows, Configuration({"/w", QString(reversed)}, {QString(reversed)}, 60));
  world.view->resize(520, 900);
  world.view->show();
  world.redraw();

  // Looks over everything drawn in the window, so a label that none of the named checks below
  // covers is still caught.
  EXPECT_EQ(testing::reversing(testing::drawnTexts(*world.view)), QStringList());
  const QStringList names = world.texts("repositoryName");
  EXPECT_TRUE(names.contains(kReversedNameShown)) << names.join(" | ").toStdString();
  EXPECT_TRUE(names.contains("line break")) << names.join(" | ").toStdString();
  EXPECT_TRUE(world.texts("repositoryPath").contains("/w/" + kReversedNameShown));
  EXPECT_TRUE(world.texts("pathLabel").contains("/w/" + kReversedNameShown));
  auto* applyTo = world.find<QComboBox>("applyToPicker");
  const int entry = applyTo->findData(QString(reversed));
  ASSERT_GE(entry, 0) << "the entry keeps the real path as its value";
  EXPECT_EQ(applyTo->itemText(entry), "/w/" + kReversedNameShown);

  QStringList tips;
  for (QLabel* name : world.all<QLabel>("repositoryName")) {
    name->grab();  // a shortened label learns it is shortened when it is drawn
    if (!name->toolTip().isEmpty()) tips << testing::toolTipAsShown(name->toolTip());
  }
  for (const QString& markup : testing::kMarkupNames) {
    EXPECT_TRUE(tips.contains(markup + tail))
        << markup.toStdString() << " in " << tips.join(" | ").toStdString();
  }
}

TEST(SettingsViewTest, TheOpenedApplyToListStaysWithinTheWindowShortenedInTheMiddle) {
  // The two paths are 150 and 1010 characters long, both too wide for a window of 520. The second
  // shows that the limit holds whatever the length.
  const QByteArray longPath = "/home/dev/" + QByteArray(140, 'p');
  const QByteArray longerPath = "/home/dev/" + QByteArray(1000, 'q');
  SettingsWorld world({row(longPath, longPath, "long"), row(longerPath, longerPath, "longer")});
  world.view->resize(520, 600);
  world.view->show();
  world.redraw();
  auto* applyTo = world.find<QComboBox>("applyToPicker");
  applyTo->showPopup();
  // The opened list is a window of its own, so its position is on the screen and is compared with
  // the frame of the settings window, also on the screen.
  QWidget* list = applyTo->view()->window();
  ASSERT_TRUE(testing::waitUntil([&] { return list->isVisible(); }, "the list to open"));
  const QRect window = world.view->window()->frameGeometry();
  EXPECT_GE(list->geometry().left(), window.left());
  EXPECT_LE(list->geometry().right(), window.right()) << "the list runs past the window";
  EXPECT_EQ(applyTo->view()->textElideMode(), Qt::ElideMiddle);
  // A scroll bar whose maximum is 0 has nowhere to go, so the entries fit the list's width.
  EXPECT_EQ(applyTo->view()->horizontalScrollBar()->maximum(), 0) << "the entries scroll sideways";
  testing::TempFolder scratch;
  EXPECT_TRUE(list->grab().save(testing::picturesFolder(scratch) + "/apply-to-opened.png"));
  applyTo->hidePopup();
}

TEST(SettingsViewTest, DraggingTheLastRowToTheTopStoresItFirstAndRedrawsInThatOrder) {
  SettingsWorld world({row("/w/a", "/w/a", "ay"), row("/w/b", "/w/b", "bee")});
  auto* list = world.find<QListWidget>("repositoryOrderList");
  // Moves row 1 in front of row 0 through the list's model, which needs no mouse. The view has to
  // notice the move from the model's own signal.
  ASSERT_TRUE(list->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0));
  EXPECT_EQ(world.model().configuration().repositoryOrder, QStringList({"/w/b", "/w/a"}));
  EXPECT_EQ(world.stored().repositoryOrder, QStringList({"/w/b", "/w/a"}));
  world.redraw();
  // Checked again by position, because the saved order could be right while the row widgets are
  // still drawn in the old one.
  EXPECT_EQ(world.listedPaths(), QStringList({"/w/b", "/w/a"}));
}

/// Counts how often a widget was disabled.
class DisableCounter : public QObject {
 public:
  // Qt drops an event filter by itself when the filter object is destroyed, so a counter on the
  // stack can go before the widget it watches.
  explicit DisableCounter(QWidget* watched) : watched_(watched) { watched->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    // Qt sends this event when a widget is enabled as well as when it is disabled, so the present
    // state tells the two apart. Counting the events catches a section that was busy for a moment
    // and is active again when the test looks.
    if (object == watched_ && event->type() == QEvent::EnabledChange && !watched_->isEnabled()) {
      ++count;
    }
    // False passes the event on, so watching does not change how the widget behaves.
    return false;
  }

 private:
  QWidget* watched_;
};

/// Sends one mouse event of `type` with the left button to `widget` at `at`.
void leftMouse(QWidget* widget, QEvent::Type type, QPoint at) {
  // Qt tells the button that caused an event from those held during it. A move has no cause but
  // the left button held, and a release is caused by the left button with none held any more.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
  // sendEvent delivers at once, so the widget has handled the event when this returns.
  QCoreApplication::sendEvent(widget, &event);
}

TEST(SettingsViewTest, ModelChangesKeepTheFocusedPickerTheListAndItsRows) {
  const QByteArrayList two{
      row("/w/a", "/w/a", "ay",
          {{"missing_worktrees", nlohmann::json::array({"/w/a-gone"})}, {"prune_token", "t"}}),
      row("/w/b", "/w/b", "bee")};
  SettingsWorld world(two);
  world.view->show();
  world.view->activateWindow();
  // A widget has keyboard focus only while its window is the active one, so the focus checks below
  // would fail without this wait.
  waitUntil([&] { return world.view->isActiveWindow(); }, "the settings window to be active");
  auto* safety = world.find<QGroupBox>("safetySection");
  auto* publish = world.find<QWidget>("safetyEditor")->findChild<QComboBox*>("publish");
  auto* applyTo = world.find<QComboBox>("applyToPicker");
  auto* list = world.find<QListWidget>("repositoryOrderList");
  // These pointers are taken before any rescan and compared afterwards; an equal but newly built
  // row would fail.
  QWidget* firstRow = list->itemWidget(list->item(0));
  auto* watchedRow = world.find<QWidget>("watchedFolderRow");
  auto* missingRow = world.find<QWidget>("missingWorktreeRow");
  publish->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(publish->hasFocus());
  // Watches the section that holds the focused picker. Qt takes the focus from a control when its
  // section is disabled, so the window has to give it back after each scan.
  DisableCounter disabled(safety);

  // A control found afresh by name is the very object the user holds.
  const auto expectKept = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(world.find<QWidget>("safetyEditor")->findChild<QComboBox*>("publish"), publish);
    EXPECT_EQ(world.find<QComboBox>("applyToPicker"), applyTo);
    EXPECT_EQ(world.find<QListWidget>("repositoryOrderList"), list);
    EXPECT_TRUE(safety->isEnabled());
    // Focus can be lost although every widget was kept, so it is checked on its own.
    EXPECT_EQ(QApplication::focusWidget(), publish);
  };
  const auto tick = [&] {
    // Without this count the test could pass for the wrong reason: a rescan that never disabled
    // the section would never have put the focus at risk.
    const int before = disabled.count;
    // The timer is fired by hand, so no test waits for a real interval.
    world.harness.timer->fire();
    world.redraw();
    EXPECT_GT(disabled.count, before) << "the rescan never made the section busy";
  };

  tick();  // the same repositories
  expectKept("rescan with the same repositories");
  EXPECT_EQ(list->itemWidget(list->item(0)), firstRow);
  EXPECT_EQ(world.all<QWidget>("watchedFolderRow"), QList<QWidget*>({watchedRow}));
  EXPECT_EQ(world.all<QWidget>("missingWorktreeRow"), QList<QWidget*>({missingRow}));
  EXPECT_TRUE(missingRow->findChild<QPushButton*>("cleanUpButton")->isEnabled());

  world.harness.scanAnswers(scanReport(two + QByteArrayList{row("/w/c", "/w/c", "sea")}));
  tick();
  expectKept("rescan with one more repository");
  EXPECT_EQ(list->count(), 3);
  // Three repositories and the entry for the global defaults.
  EXPECT_EQ(applyTo->count(), 4);

  // Saving a setting takes another path than a scan, and it too must leave the focused picker and
  // the lists in place.
  world.model().setInterval(120);
  world.redraw();
  expectKept("saved interval");
  EXPECT_EQ(world.find<QLabel>("intervalLabel")->text(), "Rescan every 120 seconds");
}

TEST(SettingsViewTest, ADragInProgressKeepsItsListAndItsDropLandsAfterARescanChangedIt) {
  const QByteArray a = row("/w/a", "/w/a", "ay"), b = row("/w/b", "/w/b", "bee"),
                   c = row("/w/c", "/w/c", "sea");
  SettingsWorld world({a, b, c});
  world.view->show();
  testing::waitUntilIdle("the settings to show");
  // The cast gives access to isDragging, which a plain list widget does not have.
  auto* list = dynamic_cast<settings::RepositoryOrderList*>(
      world.find<QListWidget>("repositoryOrderList"));
  ASSERT_NE(list, nullptr);
  QWidget* firstRow = list->itemWidget(list->item(0));
  // Disabling a widget in mid-drag would break the drag, so the section must not go busy until the
  // button is released.
  DisableCounter disabled(world.find<QGroupBox>("repositoriesSection"));
  const QPoint grip = list->visualItemRect(list->item(2)).center();
  // A list gets its mouse events through its viewport, and the row positions are measured from
  // there too.
  leftMouse(list->viewport(), QEvent::MouseButtonPress, grip);
  // Two pixels with the button held are enough for the list to count as being dragged.
  leftMouse(list->viewport(), QEvent::MouseMove, grip + QPoint(0, 2));
  ASSERT_TRUE(list->isDragging());

  // While "sea" is dragged, a rescan no longer finds "bee" and finds "dee".
  world.harness.scanAnswers(scanReport({a, c, row("/w/d", "/w/d", "dee")}));
  world.harness.timer->fire();
  world.redraw();
  // The model now has "ay", "sea" and "dee", and the list still has "ay", "bee" and "sea". Both
  // have three entries, so the count alone could not tell them apart and the rows themselves are
  // looked at.
  ASSERT_EQ(world.model().repositoryRepresentatives().size(), 3);
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->itemWidget(list->item(0)), firstRow);
  EXPECT_EQ(list->item(1)->data(Qt::UserRole).toString(), "/w/b") << "the dragged list was rebuilt";
  EXPECT_EQ(disabled.count, 0) << "the list was disabled under the pointer";

  // "sea" dropped at the top, as the list moves a dropped row, then let go.
  ASSERT_TRUE(list->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
  leftMouse(list->viewport(), QEvent::MouseButtonRelease, grip + QPoint(0, 2));
  EXPECT_FALSE(list->isDragging());
  // The move is the dragged repository's, and the one the list had not shown stays at the bottom.
  EXPECT_EQ(world.stored().repositoryOrder, QStringList({"/w/c", "/w/a", "/w/d"}));
  // The rows held back during the drag are brought in after the release, so their arrival has to
  // be awaited.
  waitUntil([&] { return world.texts("repositoryName").contains("dee"); },
            "the list to show the new repository");
  EXPECT_EQ(world.listedPaths(), QStringList({"/w/c", "/w/a", "/w/d"}));
}

TEST(SettingsViewTest, RemoveTakesEveryEqualEntryAndAddButtonsOpenTheFolderPanel) {
  // "/w" is stored twice on purpose. The list shows both entries, and removing either takes both,
  // leaving "/x".
  Configuration stored({"/w", "/x", "/w"}, {"/p"}, 60);
  SettingsWorld world({}, stored);
  ASSERT_EQ(world.all<QWidget>("watchedFolderRow").size(), 3);
  world.all<QWidget>("watchedFolderRow").value(0)->findChild<QPushButton*>("removeButton")->click();
  EXPECT_EQ(world.stored().watchedFolders, QStringList({"/x"}));
  world.redraw();
  // Both sections use the same label name, so the watched folder comes first and the production
  // repository after it.
  EXPECT_EQ(world.texts("pathLabel"), QStringList({"/x", "/p"}));

  world.find<QWidget>("productionRow")->findChild<QPushButton*>("removeButton")->click();
  EXPECT_TRUE(world.stored().productionRepos.isEmpty());

  world.find<QPushButton>("addFolderButton")->click();
  // No folders is the answer of a panel that was cancelled; the test needs the request that was
  // made and no result from it.
  world.harness.presenter->folderChoices.last()(std::nullopt);
  world.find<QPushButton>("addProductionButton")->click();
  EXPECT_EQ(world.harness.presenter->calls,
            QStringList({"choose folders: Choose a folder that holds your projects; orvane finds "
                         "every repository inside.",
                         "choose folders: Choose production repositories. Every action will "
                         "require its repository name."}));
}

TEST(SettingsViewTest, EachFolderSearchHasItsOwnSectionAfterTheWatchedFoldersUntilCancelled) {
  SettingsWorld world;
  world.harness.engine.reply("discover", "{\"done\":true}\n");
  // The answer ends each search at once and finds nothing, because the sections are what matters
  // here.
  world.harness.engine.steps("discover", "out discover\n");
  for (const char* folder : {"/one", "/two"}) {
    world.model().addFolders(false);
    world.harness.presenter->folderChoices.last()(QStringList({folder}));
  }
  world.redraw();
  QLayout* form = world.view->widget()->layout();
  QStringList headers;
  // The layout is walked because it gives the sections from top to bottom. It also holds hidden
  // ones, which is why "Missing worktrees" is listed although no repository has any.
  for (int i = 0; i < form->count(); ++i) {
    if (auto* section = qobject_cast<QGroupBox*>(form->itemAt(i)->widget())) {
      headers.append(section->title());
    }
  }
  EXPECT_EQ(headers.mid(0, 5), QStringList({"Repositories", "Watched folders", "Add repositories",
                                            "Add repositories", "Missing worktrees"}));
  QList<QGroupBox*> sections = world.all<QGroupBox>("addRepositoriesSection");
  ASSERT_EQ(sections.size(), 2);
  // Kept to show after the first search is cancelled that the second one's view is still the same
  // object.
  auto* second = sections[1]->findChild<RepositorySelectionView*>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->selection().folders, QStringList({"/two"}));

  // The first of the two is cancelled, so the view that stays moves up a place and must not be
  // rebuilt for the search that left.
  world.model().cancelDiscovery(world.model().repositorySelections().first().id);
  world.redraw();
  sections = world.all<QGroupBox>("addRepositoriesSection");
  ASSERT_EQ(sections.size(), 1);
  EXPECT_EQ(sections[0]->findChild<RepositorySelectionView*>(), second);  // kept, not rebuilt
}

TEST(SettingsViewTest, LongPathsAndIssueLinesWrapInFullWithinTheWindow) {
  const QByteArray folder = "/home/dev/clients/northwind-traders/platform-services";
  const QByteArray deep = folder + "/internal-tools/release-engineering/deployment-orchestration";
  SettingsWorld world({row(deep, deep, "deployment-orchestration-service-for-the-northwind-platform")},
                      Configuration({QString(folder)}, {QString(deep)}, 60));
  // The search is run before the widths are tried, so its folder, its issue line and the
  // repositories it found are laid out along with everything else.
  testing::search(world.harness, {QString(folder)}, testing::longSearch(folder));
  SettingsView& view = *world.view;
  for (int width : {520, 760}) {
    SCOPED_TRACE(width);
    view.resize(width, 900);
    view.show();
    testing::waitUntilIdle("the settings to lay out at their width");
    EXPECT_LE(view.widget()->width(), view.viewport()->width()) << "the form is wider than its window";
    for (QWidget* widget : view.widget()->findChildren<QWidget*>()) {
      // Hidden widgets may never have been laid out, so their sizes mean nothing.
      if (!widget->isVisibleTo(&view)) continue;
      SCOPED_TRACE(widget->objectName().toStdString());
      // The place is worked out from the viewport's corner, because a widget's own position is
      // relative to its parent and would hide an overhang.
      const QRect drawn(widget->mapTo(view.viewport(), QPoint()), widget->size());
      EXPECT_LE(drawn.right(), view.viewport()->width()) << "cut at the window's edge";
      if (testing::isText(widget)) {
        // heightForWidth is the height the text needs when wrapped at its present width; anything
        // less would cut off its last lines.
        EXPECT_GE(widget->height(), widget->heightForWidth(widget->width()))
            << "cut at its foot: " << testing::textOf(widget).toStdString();
      }
    }
    // The stepper's box shows its whole number, also one beyond the range.
    for (qint64 seconds : {qint64(60), qint64(3600), qint64(100000)}) {
      auto* stepper = world.find<IntervalStepper>("intervalStepper");
      stepper->setValue(seconds);
      testing::waitUntilIdle("the stepper to show its value");
      const QLineEdit* box = stepper->findChild<QLineEdit*>();
      // The box must be at least as wide as its text, or the longest number, 100000, would lose a
      // digit.
      EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->text())) << seconds;
    }
    // The found repositories show whole, their paths wrapped to full height.
    auto* section = world.find<QGroupBox>("addRepositoriesSection");
    auto* list = section->findChild<QScrollArea*>("repositoryList");
    ASSERT_NE(list, nullptr);
    // Nothing to scroll means that the list has grown to hold both repositories in full.
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "two found repositories need scrolling";
    int wrapped = 0;
    for (QWidget* label : testing::textsIn(*section)) {
      if (!label->isVisibleTo(&view)) continue;
      if (list->isAncestorOf(label)) {
        // The label's lower edge is mapped into the list, as the list could cut a label that is
        // tall enough in itself.
        EXPECT_LE(label->mapTo(list->viewport(), QPoint(0, label->height())).y(),
                  list->viewport()->height())
            << "cut at the list's foot: " << testing::textOf(label).toStdString();
      }
      // A label at least two lines high must have wrapped.
      if (label->height() >= 2 * label->fontMetrics().lineSpacing()) ++wrapped;
    }
    // Asked of the narrow window alone, since the same text may need fewer lines in the wide one.
    if (width == 520) {
      EXPECT_GE(wrapped, 2) << "the long path and the issue line wrap";
    }
  }
}

TEST(SettingsViewTest, ErrorsAndIssuesOfOneLongWordWrapWithinTheWindow) {
  // These have no space to break at, so wrapping between words alone would make the form wider
  // than its window.
  const QByteArray path = "/w/" + QByteArray(150, 'p');
  const QByteArray message(2000, 'm');
  SettingsWorld world(QByteArrayList{row("/w/a", "/w/a", "a")});
  // A folder search that met an unreadable folder, then a refresh that failed.
  testing::search(world.harness, {QString(path)},
                  testing::searchIssue(path + "/locked", "open " + path + ": " + message));
  // The engine answers with an error and exits with 1. This is set after the search has run, so
  // the start and the search are not touched by it.
  world.harness.engine.reply("scan", R"({"error":")" + message + "\"}\n");
  world.harness.engine.steps("scan", "out scan\nexit 1\n");
  world.model().rescan();
  world.redraw();
  ASSERT_TRUE(world.model().errorMessage().has_value());
  SettingsView& view = *world.view;
  view.resize(520, 900);
  view.show();
  testing::waitUntilIdle("the settings to lay out at their width");
  // All three texts must be on show before the next check means anything, since a missing one
  // could not be found cut.
  for (const char* name : {"issue", "watchedFoldersError", "errorMessage"}) {
    EXPECT_NE(testing::visibleText(*view.widget(), name), "<none>") << name;
  }
  EXPECT_EQ(testing::cutTexts(*view.widget(), *view.viewport()), QStringList());
  // Read-only, they show no text cursor when clicked, and Tab passes them by.
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view, int(testing::patience().count())));
  EXPECT_EQ(testing::textsShowingACursor(*view.widget()), QStringList());
  for (const QWidget* text : testing::textsIn(*view.widget())) {
    // Tested as a bit because Qt's stronger focus policies contain the Tab policy as well.
    EXPECT_FALSE(text->focusPolicy() & Qt::TabFocus) << text->objectName().toStdString();
  }
  testing::TempFolder scratch;
  EXPECT_TRUE(view.widget()->grab().save(testing::picturesFolder(scratch) + "/settings-overlong.png"));
}

TEST(SettingsViewTest, AnUnloadedConfigurationLeavesOnlyTheSafeSectionsActiveAndShowsTheErrorTwice) {
  // The text is cut off in the middle and is not valid JSON, so the model starts with an error and
  // no loaded configuration.
  SettingsWorld world(SettingsWorld::Broken{"{not json"});
  ASSERT_FALSE(world.model().configurationLoaded());
  ASSERT_TRUE(world.model().errorMessage().has_value());
  // These sections would change the configuration. Saving from them could overwrite a file that
  // the user may still want to repair, so they stay disabled.
  for (const char* name : {"repositoriesSection", "watchedFoldersSection", "productionSection",
                           "scanningSection", "safetySection"}) {
    EXPECT_FALSE(world.find<QGroupBox>(name)->isEnabled()) << name;
  }
  for (const char* name : {"missingWorktreesSection", "updatesSection", "closingSection"}) {
    EXPECT_TRUE(world.find<QGroupBox>(name)->isEnabled()) << name;
  }
  EXPECT_EQ(world.texts("watchedFoldersError"), QStringList({*world.model().errorMessage()}));
  EXPECT_EQ(world.texts("errorMessage"), QStringList({*world.model().errorMessage()}));
}

TEST(SettingsViewTest, MissingWorktreeRowsOfferCleanUpOnlyWithAPruneToken) {
  const nlohmann::json one = nlohmann::json::array({"/w/a-gone"});
  const nlohmann::json two = nlohmann::json::array({"/w/b-gone", "/w/b-old"});
  SettingsWorld world({row("/w/a", "/w/a", "ay", {{"missing_worktrees", one}, {"prune_token", "t"}}),
                       row("/w/b", "/w/b", "bee", {{"missing_worktrees", two}}),
                       row("/w/c", "/w/c", "sea")});
  const QList<QWidget*> rows = world.all<QWidget>("missingWorktreeRow");
  // Three repositories give two rows, because the third has no missing worktrees. Of the two, the
  // first has a token and the second has none.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(world.texts("missingWorktreesCount"),
            QStringList({"1 worktrees point to folders that no longer exist",
                         "2 worktrees point to folders that no longer exist"}));
  EXPECT_TRUE(rows[0]->findChild<QPushButton*>("cleanUpButton")->isEnabled());
  // The note explains a button that cannot be used, so it is absent from the row whose button
  // works.
  EXPECT_EQ(rows[0]->findChild<QLabel*>("lockedEntriesNote"), nullptr);
  EXPECT_FALSE(rows[1]->findChild<QPushButton*>("cleanUpButton")->isEnabled());
  EXPECT_EQ(rows[1]->findChild<QLabel*>("lockedEntriesNote")->text(),
            "Locked entries are kept. Other damaged entries need repair in Git.");

  // The request waits in this window's own prompt, shown as its sheet.
  rows[0]->findChild<QPushButton*>("cleanUpButton")->click();
  world.redraw();
  ASSERT_TRUE(world.model().settingsActionPrompt().has_value());
  EXPECT_EQ(world.model().settingsActionPrompt()->verb, "prune-worktrees");
  // The model keeps one prompt for this window and another for the rest of the app. A request made
  // here must not come up in both.
  EXPECT_FALSE(world.model().actionPrompt().has_value());
  // Held by a guarded pointer, because closing the sheet may delete it while the test still looks
  // at it.
  QPointer<ActionConfirmation> sheet = world.find<ActionConfirmation>("actionConfirmation");
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->prompt(), *world.model().settingsActionPrompt());

  sheet->reject();  // dismissed by the user
  // Dismissing the sheet has to clear the request in the model, or the next redraw would bring the
  // sheet back.
  EXPECT_FALSE(world.model().settingsActionPrompt().has_value());
  world.redraw();
  // The sheet may be deleted already or just hidden; either counts as closed.
  EXPECT_TRUE(!sheet || !sheet->isVisible());
}

TEST(SettingsViewTest, TheMissingWorktreesSectionShowsOnlyWhileARepositoryHasSome) {
  SettingsWorld world(QByteArrayList{row("/w/a", "/w/a", "ay",
                                         {{"missing_worktrees", nlohmann::json::array({"/w/x"})},
                                          {"prune_token", "t"}})});
  auto* section = world.find<QGroupBox>("missingWorktreesSection");
  EXPECT_TRUE(section->isVisibleTo(world.view.get()));
  world.harness.scanAnswers(scanReport({row("/w/a", "/w/a", "ay")}));  // pruned meanwhile
  world.harness.timer->fire();
  world.redraw();
  // The section seen at the start is hidden rather than deleted, so the same pointer is asked
  // again.
  EXPECT_FALSE(section->isVisibleTo(world.view.get()));
  // The unnamed world lives until the whole expression has been worked out, so the section it
  // returns is still there for isHidden. This covers a window that never had a missing worktree,
  // not one that lost its last.
  EXPECT_TRUE(SettingsWorld().find<QGroupBox>("missingWorktreesSection")->isHidden());
}

TEST(SettingsViewTest, AFailedCleanUpShowsItsErrorInTheRowAndStaleDataDisablesTheButton) {
  const QByteArray missing = row("/w/a", "/w/a", "ay",
                                 {{"missing_worktrees", nlohmann::json::array({"/w/a-gone"})},
                                  {"prune_token", "t"}});
  SettingsWorld world(QByteArrayList{missing});
  world.harness.engine.reply("prune-reply", R"({"error":"worktree is locked"})" "\n");
  // The engine prints the prepared error and exits with 1, which the model reports in the row
  // where the clean-up was asked for.
  world.harness.engine.steps("prune-worktrees", "out prune-reply\nexit 1\n");
  world.find<QPushButton>("cleanUpButton")->click();
  ASSERT_TRUE(world.model().settingsActionPrompt().has_value());
  world.model().confirmAction(*world.model().settingsActionPrompt(), "");
  world.redraw();
  EXPECT_EQ(world.texts("actionError"), QStringList({"worktree is locked"}));
  // A failed clean-up does not use up the row, so the user can try again.
  EXPECT_TRUE(world.find<QPushButton>("cleanUpButton")->isEnabled());

  // The same row and token come back, but the report also names a folder that could not be read.
  // That alone makes the data stale and turns the button off.
  world.harness.scanAnswers(scanReport({missing}, R"([{"path":"/w","error":"unreadable"}])"));
  world.model().rescan();
  world.redraw();
  ASSERT_TRUE(world.model().isStale());
  EXPECT_FALSE(world.find<QPushButton>("cleanUpButton")->isEnabled());
}

TEST(SettingsViewTest, AConfirmationHeldByARefreshThatChangedItsPromptGetsANewSheet) {
  // The two rows differ in nothing but the token, so the token alone decides whether the user is
  // asked again.
  const auto missing = [](const char* token) {
    return row("/w/a", "/w/a", "ay",
               {{"missing_worktrees", nlohmann::json::array({"/w/a-gone", "/w/a-old"})},
                {"prune_token", token}});
  };
  SettingsWorld world(QByteArrayList{missing("before")});
  world.harness.engine.steps("prune-worktrees", "out empty\n");
  world.harness.engine.reply("empty", "{}\n");
  world.view->show();
  world.find<QPushButton>("cleanUpButton")->click();
  world.redraw();
  const QPointer<ActionConfirmation> asked = world.view->findChild<ActionConfirmation*>();
  ASSERT_NE(asked, nullptr);

  // A refresh finds the records changed, while the user confirms.
  world.harness.scanAnswers(scanReport({missing("after")}));
  world.harness.timer->fire();
  // The click has to fall inside the refresh. Had the scan ended already, the confirmation would
  // not be held and the case under test would not arise.
  ASSERT_TRUE(world.model().isRefreshing());
  asked->findChild<QPushButton*>("confirm")->click();
  world.redraw();
  EXPECT_TRUE(asked.isNull() || !asked->isVisible());
  QList<ActionConfirmation*> sheets;
  // The old sheet may still be a child of the view while it waits to be deleted, so the visible
  // ones are counted.
  for (auto* sheet : world.view->findChildren<ActionConfirmation*>()) {
    if (sheet->isVisible()) sheets.append(sheet);
  }
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(sheets[0]->prompt().repository.pruneToken, "after");
  // The tokens the engine was given to prune with.
  const auto pruned = [&] {
    QStringList tokens;
    // The runs are numbered from 1.
    for (int run = 1; run <= world.harness.engine.runs(); ++run) {
      const QStringList arguments = world.harness.engine.arguments(run);
      if (arguments.value(0) == "prune-worktrees") {
        // Takes the argument after the flag. Without the flag indexOf gives -1, the index becomes
        // 0, and "prune-worktrees" is listed in place of a token, which fails the comparisons
        // below.
        tokens.append(arguments.value(arguments.indexOf("--prune-token") + 1));
      }
    }
    return tokens;
  };
  // The first click has pruned nothing: the user had agreed to records that were no longer the
  // current ones.
  EXPECT_TRUE(pruned().isEmpty());

  sheets[0]->findChild<QPushButton*>("confirm")->click();
  world.redraw();
  EXPECT_EQ(pruned(), QStringList({"after"}));
}

TEST(SettingsViewTest, TheStepperShowsTheStoredNumberAndEachStepSavesItClamped) {
  struct Case {
    qint64 stored;
    int steps;  // 0: type `typed` instead
    QString typed;
    qint64 saved;
  };
  // A step is 5 and the saved number is kept between 5 and 3600. From 2 a step up gives 7, and
  // from 100000 a step down would give 99995 but saves 3600. Typed numbers are held to the same
  // range, so 1 becomes 5.
  const QList<Case> cases{{2, 1, {}, 7},          {60, 1, {}, 65},       {60, -1, {}, 55},
                          {100000, -1, {}, 3600}, {60, 0, "9000", 3600}, {60, 0, "1", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " " + std::to_string(c.steps) + " " +
                 c.typed.toStdString());
    SettingsWorld world({}, Configuration({"/w"}, {}, c.stored));
    auto* stepper = world.find<IntervalStepper>("intervalStepper");
    // The label and the box agree on what is stored, in the range or not.
    EXPECT_EQ(world.find<QLabel>("intervalLabel")->text(),
              QString("Rescan every %1 seconds").arg(c.stored));
    EXPECT_EQ(stepper->text(), QString::number(c.stored));
    if (c.steps != 0) {
      stepper->stepBy(c.steps);
    } else {
      stepper->findChild<QLineEdit*>()->setText(c.typed);
      // Setting the text from code does not count as finished typing, so the signal is sent by
      // hand.
      emit stepper->editingFinished();
    }
    EXPECT_EQ(world.stored().intervalSeconds, c.saved);
    world.redraw();
    EXPECT_EQ(world.find<QLabel>("intervalLabel")->text(),
              QString("Rescan every %1 seconds").arg(c.saved));
    EXPECT_EQ(stepper->text(), QString::number(c.saved));
  }
}

TEST(SettingsViewTest, TheStepperStopsAtFiveAndAt3600AndLeavingItUntouchedSavesNothing) {
  SettingsWorld world({}, Configuration({"/w"}, {}, 5));
  auto* stepper = world.find<IntervalStepper>("intervalStepper");
  EXPECT_EQ(stepper->stepEnabled(), QAbstractSpinBox::StepUpEnabled);
  emit stepper->editingFinished();  // focus left without a change
  world.redraw();
  // The timer is looked at because a saved interval would have started it a second time.
  EXPECT_EQ(world.harness.timer->starts.size(), 1);  // the start-up's only
  stepper->setValue(3600);
  // At an end of the range, and beyond it, just the step that leads back is offered.
  EXPECT_EQ(stepper->stepEnabled(), QAbstractSpinBox::StepDownEnabled);
  stepper->setValue(2);  // below the range: only up, to 7
  EXPECT_EQ(stepper->stepEnabled(), QAbstractSpinBox::StepUpEnabled);
  stepper->setValue(100000);
  EXPECT_EQ(stepper->stepEnabled(), QAbstractSpinBox::StepDownEnabled);
}

TEST(SettingsViewTest, TheWheelScrollsThePageOverControlsTheUserHasNotFocused) {
  SettingsWorld world(QByteArrayList{row("/w/a", "/w/a", "ay"), row("/w/b", "/w/b", "be")});
  // The window is made low so that the page is taller than it and has somewhere to scroll.
  world.view->resize(560, 440);
  world.view->show();
  // Active, so that a control the wheel gave focus to would have it.
  world.view->activateWindow();
  waitUntil([&] { return world.view->isActiveWindow(); }, "the settings window to be active");
  world.redraw();
  // Every control the wheel could change, and what each shows now.
  QList<QWidget*> controls;
  // Refers to the list of controls and not to a copy, so it can be defined here and the list
  // filled afterwards.
  const auto shown = [&] {
    QStringList values;
    for (QWidget* control : controls) {
      if (auto* box = qobject_cast<QComboBox*>(control)) values.append(box->currentText());
      if (auto* number = qobject_cast<QAbstractSpinBox*>(control)) values.append(number->text());
    }
    return values;
  };
  for (QComboBox* box : world.view->findChildren<QComboBox*>()) controls.append(box);
  for (QAbstractSpinBox* number : world.view->findChildren<QAbstractSpinBox*>()) {
    controls.append(number);
  }
  ASSERT_EQ(controls.size(), 11);  // "Apply to", the nine switches, the interval
  const QStringList before = shown();
  // The stamp is kept besides the configuration because a file written again with the same
  // contents would otherwise go unnoticed.
  const testing::FileStamp written = testing::stampOf(world.harness.configPath);
  const Configuration configuration = world.model().configuration();
  QScrollBar* page = world.view->verticalScrollBar();
  ASSERT_GT(page->maximum(), 0) << "the page must scroll for this test";

  for (QWidget* control : controls) {
    SCOPED_TRACE(control->objectName().toStdString());
    // Positive turns move the page down and negative ones up. Each control gets both, since a
    // value at one end of its range could be changed by one direction alone.
    for (int notches : {1, -1, 2}) {
      const int scrolled = page->value();
      testing::turnWheel(control, notches);
      world.redraw();
      EXPECT_FALSE(control->hasFocus());
      // The page moved, unless it was at its end already.
      if (notches > 0 && scrolled < page->maximum()) {
        EXPECT_GT(page->value(), scrolled);
      }
      // A page at its top cannot move up, so the check applies just where there is room.
      if (notches < 0 && scrolled > 0) {
        EXPECT_LT(page->value(), scrolled);
      }
    }
  }
  // The shown values, the model and the file are each compared, so a change that was made and not
  // saved is caught as well.
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(world.model().configuration(), configuration);
  EXPECT_EQ(testing::stampOf(world.harness.configPath), written);

  // Once the user has given it focus, the wheel is the control's.
  auto* interval = world.find<IntervalStepper>("intervalStepper");
  interval->setFocus(Qt::MouseFocusReason);
  testing::turnWheel(interval, -1);
  world.redraw();
  // One notch up on the focused control is one step: 60 becomes 65 and is saved.
  EXPECT_EQ(world.stored().intervalSeconds, 65);
}

TEST(SettingsViewTest, SafetyEditsTheDefaultsOrTheChosenRepositorysOverride) {
  SettingsWorld world(QByteArrayList{row("/w/a", "/w/a", "ay")});
  // Picks the entry labelled `text` of the editor's `picker`, as the user does.
  const auto choose = [&](const char* picker, const QString& text) {
    // Pending work is finished first, so the choice is not made while the section is still busy
    // with the one before.
    world.redraw();
    auto* box = world.find<QWidget>("safetyEditor")->findChild<QComboBox*>(picker);
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
    world.redraw();  // a changed override is written once the engine has looked at it
  };
  const auto shown = [&](const char* picker) {
    world.redraw();
    return world.find<QWidget>("safetyEditor")->findChild<QComboBox*>(picker)->currentText();
  };

  EXPECT_EQ(shown("publish"), "Ask each time");  // the built-in value of an unset default
  choose("publish", "Always");
  SafetySettings always;
  always.publish = PublishPolicy::Always;
  // Whole records are compared, which shows that no other switch was written along with the chosen
  // one.
  EXPECT_EQ(world.stored().safetyDefaults, always);

  auto* applyTo = world.find<QComboBox>("applyToPicker");
  // Entry 0 is the global defaults, so the first repository is entry 1.
  ASSERT_EQ(applyTo->itemData(1).toString(), "/w/a");
  applyTo->setCurrentIndex(1);
  emit applyTo->activated(1);
  EXPECT_EQ(world.view->safetyRepository(), "/w/a");
  EXPECT_EQ(shown("pushTags"), "Use global default");
  // The default was set to "Always" above, yet the override shows that it inherits and not the
  // value it inherits.
  EXPECT_EQ(shown("publish"), "Use global default");
  choose("pushTags", "On");
  SafetySettings tags;
  tags.pushTags = true;
  // The override holds the one switch that was chosen; inherited values are not copied into it.
  EXPECT_EQ(world.stored().repoSafety, (QMap<QString, SafetySettings>{{"/w/a", tags}}));
  EXPECT_EQ(shown("pushTags"), "On");
  choose("pushTags", "Use global default");
  // An override with no switch set is taken out of the file, and no empty record stays behind.
  EXPECT_TRUE(world.stored().repoSafety.isEmpty());
  EXPECT_EQ(world.stored().safetyDefaults, always);
  EXPECT_EQ(applyTo->currentIndex(), 1);
}

TEST(SettingsViewTest, ARepositoryThatLeavesTheListTakesApplyToBackToTheGlobalDefaults) {
  SettingsWorld world(QByteArrayList{row("/w/a", "/w/a", "ay"), row("/w/r7", "/w/r7", "r7")});
  auto* applyTo = world.find<QComboBox>("applyToPicker");
  const int r7 = applyTo->findData("/w/r7");
  applyTo->setCurrentIndex(r7);
  emit applyTo->activated(r7);
  world.redraw();
  ASSERT_EQ(world.view->safetyRepository(), "/w/r7");

  // The new answer leaves out the repository that "Apply to" has selected.
  world.harness.scanAnswers(scanReport({row("/w/a", "/w/a", "ay")}));
  world.harness.timer->fire();
  world.redraw();
  EXPECT_EQ(applyTo->currentText(), "Global defaults");
  EXPECT_EQ(world.view->safetyRepository(), "");
  auto* tags = world.find<QWidget>("safetyEditor")->findChild<QComboBox*>("pushTags");
  // findText gives -1 when there is no such entry. The global editor does not offer inheriting, so
  // its absence proves that the editor was switched over and not just the picker above it.
  EXPECT_EQ(tags->findText("Use global default"), -1);
  EXPECT_EQ(tags->currentText(), "Off");
  // A change goes where the section says.
  tags->setCurrentIndex(tags->findText("On"));
  emit tags->activated(tags->currentIndex());
  world.redraw();
  EXPECT_EQ(world.stored().safetyDefaults.pushTags, true);
  EXPECT_TRUE(world.stored().repoSafety.isEmpty());
}

TEST(SettingsViewTest, ARepositorysOverrideIsShownAndReplacedHoweverItsKeyIsSpelled) {
  SafetySettings rebase;
  rebase.pullRebase = true;
  Configuration stored({"/w"}, {}, 60);
  stored.repoSafety = {{"/w/a/", rebase}};  // written by hand, with a trailing slash
  SettingsWorld world(QByteArrayList{row("/w/a", "/w/a", "ay")}, stored);
  auto* safety = world.find<QGroupBox>("safetySection");
  const auto picker = [&](const char* name) {
    return world.find<QWidget>("safetyEditor")->findChild<QComboBox*>(name);
  };
  // Unlike the helper in the test of defaults and overrides, this one does not redraw afterwards,
  // so the moment straight after a choice can be looked at.
  const auto choose = [&](const char* name, const QString& text) {
    QComboBox* box = picker(name);
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
  };
  auto* applyTo = world.find<QComboBox>("applyToPicker");
  applyTo->setCurrentIndex(1);
  emit applyTo->activated(1);
  world.redraw();
  // The key "/w/a/" is matched to the scanned /w/a, so the override written by hand is shown as
  // set.
  EXPECT_EQ(picker("pullRebase")->currentText(), "On");
  EXPECT_EQ(picker("pushTags")->currentText(), "Use global default");

  choose("pushTags", "On");
  // The section waits while the engine looks at the file the choice gives.
  ASSERT_TRUE(world.model().isCheckingSettings());
  // Delivers just the calls queued for the view, which lets it show the waiting state. A full
  // redraw would also let the engine finish, and the section would be active again.
  QCoreApplication::sendPostedEvents(world.view.get(), QEvent::MetaCall);
  EXPECT_FALSE(safety->isEnabled());
  world.redraw();
  EXPECT_TRUE(safety->isEnabled());
  SafetySettings both = rebase;
  both.pushTags = true;
  // One entry remains, under the scanned spelling and with both switches. The old key was
  // replaced, since two spellings of one repository would be two overrides for it.
  EXPECT_EQ(world.stored().repoSafety, (QMap<QString, SafetySettings>{{"/w/a", both}}));
  EXPECT_EQ(picker("pullRebase")->currentText(), "On");
  EXPECT_EQ(picker("pushTags")->currentText(), "On");

  // One switch is still set after this, so the override stays until the second choice clears that
  // one too.
  choose("pullRebase", "Use global default");
  world.redraw();
  choose("pushTags", "Use global default");
  world.redraw();
  EXPECT_TRUE(world.stored().repoSafety.isEmpty());
}

TEST(SettingsViewTest, AChangeTheEngineRefusesIsShownInTheWindowAndNotWritten) {
  SettingsWorld world(QByteArrayList{row("/w/a", "/w/a", "ay")});
  // Set after the start, so the model has loaded normally and the error meets the scan with which
  // the engine looks at the changed settings.
  world.harness.answer("scan", 2, R"({"error":"duplicate overrides for the same repository"})", 1);
  const Configuration before = world.stored();
  world.view->resize(560, 1500);
  world.view->show();
  auto* applyTo = world.find<QComboBox>("applyToPicker");
  applyTo->setCurrentIndex(1);
  emit applyTo->activated(1);
  world.redraw();
  auto* tags = world.find<QWidget>("safetyEditor")->findChild<QComboBox*>("pushTags");
  tags->setCurrentIndex(tags->findText("On"));
  emit tags->activated(tags->currentIndex());
  world.redraw();

  const QString refusal =
      "The change was not saved: orvane-engine would refuse these settings: "
      "duplicate overrides for the same repository";
  // The engine is asked before the file is written, so a refusal leaves nothing to undo on disk.
  EXPECT_EQ(world.stored(), before);
  EXPECT_EQ(world.texts("errorMessage"), QStringList({refusal}));
  auto* shown = world.find<QWidget>("errorMessage");
  EXPECT_TRUE(shown->isVisibleTo(world.view.get()));
  EXPECT_EQ(tags->currentText(), "Use global default");  // back to what is in force
  // A refusal ends the wait as an acceptance does, so the user can go on editing.
  EXPECT_TRUE(world.find<QGroupBox>("safetySection")->isEnabled());
}

TEST(SettingsViewTest, EntriesOfNoScannedRepositoryAreListedByTheirTextAndCanBeRemoved) {
  SafetySettings rebase;
  rebase.pullRebase = true;
  // /w/a is found by the scan and appears in both lists, so each holds one entry that belongs and
  // one that does not.
  Configuration stored({"/w"}, {"/w/a", "/w/deleted"}, 60);
  stored.repoSafety = {{"/w/a", rebase}, {"/w/unreadable/", rebase}};
  SettingsWorld world(QByteArrayList{row("/w/a", "/w/a", "ay")}, stored);
  world.view->resize(560, 1700);
  world.view->show();
  world.redraw();
  auto* section = world.find<QGroupBox>("strayEntriesSection");
  EXPECT_TRUE(section->isVisibleTo(world.view.get()));
  EXPECT_EQ(section->title(), "Entries the scan did not find");
  // Overrides come before production repositories. The text is shown exactly as stored, with its
  // trailing slash, so the user can find it in the file.
  EXPECT_EQ(world.texts("strayEntryText"), QStringList({"/w/unreadable/", "/w/deleted"}));
  EXPECT_EQ(world.texts("strayEntryKind"),
            QStringList({"Safety override", "Production repository"}));
  EXPECT_TRUE(world.view->grab().save(
      qEnvironmentVariable("ORVANE_TEST_PICTURES", world.harness.engine.folder.path()) +
      "/settings-stray-entries.png"));

  world.all<QWidget>("strayEntryRow").value(0)->findChild<QPushButton*>("removeButton")->click();
  // The override of the scanned repository has the same contents and must survive, so entries are
  // removed by key.
  EXPECT_EQ(world.stored().repoSafety, (QMap<QString, SafetySettings>{{"/w/a", rebase}}));
  world.redraw();
  EXPECT_EQ(world.texts("strayEntryText"), QStringList({"/w/deleted"}));
  world.find<QWidget>("strayEntryRow")->findChild<QPushButton*>("removeButton")->click();
  EXPECT_EQ(world.stored().productionRepos, QStringList({"/w/a"}));
  world.redraw();
  EXPECT_TRUE(world.all<QWidget>("strayEntryRow").isEmpty());
  // With the last stray entry gone the section has nothing to offer and hides itself.
  EXPECT_FALSE(section->isVisibleTo(world.view.get()));
}

TEST(SettingsViewTest, TheUpdateToggleWritesTheFrameworkAndFollowsWhatItReports) {
  SettingsWorld world;
  auto* toggle = world.find<QCheckBox>("automaticUpdatesToggle");
  EXPECT_FALSE(toggle->isChecked());
  // A click ticks the box by itself, so the view has to put it back until the framework has
  // agreed.
  toggle->click();
  EXPECT_EQ(world.harness.updates->writes, QList<bool>({true}));
  world.redraw();
  EXPECT_FALSE(toggle->isChecked());  // not until the framework reports it
  world.harness.updates->announceAutomatic(true);
  world.redraw();
  EXPECT_TRUE(toggle->isChecked());
}

TEST(SettingsViewTest, WithoutAnUpdateFeedTheCaptionSaysNothingChecksByItself) {
  SettingsWorld world;
  // Built without an update address, unlike the world's own view, which names updates.example and
  // promises a check once a day.
  SettingsView view(world.model(), *world.model().updater());
  const auto* caption = view.findChild<QLabel*>("updatesCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(),
            "This build of orvane has no update feed, so it never checks for updates by itself. "
            "You can check manually from the menu at any time.");
}

TEST(SettingsViewTest, ShowConfigOpensTheFolderOfTheConfigurationFile) {
  SettingsWorld world;
  world.find<QPushButton>("showConfigButton")->click();
  // The folder holding the file is passed on, not the file's own path, and the view opens it
  // through the callback it was given.
  EXPECT_EQ(world.openedFolders, QStringList({QFileInfo(world.harness.configPath).path()}));
}

}  // namespace
}  // namespace orvane
