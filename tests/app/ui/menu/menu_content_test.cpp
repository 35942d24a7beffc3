/*
 * Puts a MenuContent over a scripted engine and checks what it shows and what it asks of the
 * application. In the fixture, scanning() first sets up a world with given scan answers, and
 * menu() then makes a menu over that world's model. For a later scan a test gives the world new
 * answers, calls rescan() on the model and waits for it to settle. Tests that need a model in its
 * first scan, or with an unusable configuration file, start one from a plain ModelHarness.
 */
#include "app/ui/menu/menu_content.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

#include "app/ui/menu/action_confirmation.h"
#include "app/ui/activity_indicator.h"
#include "app/ui/menu/cleanup_selection.h"
#include "app/ui/menu/menu_window.h"
#include "app/ui/screen_fit.h"
#include "app/ui/settings/discovery_progress.h"
#include "app/ui/menu/repository_row.h"
#include "app/ui/view_style.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using nlohmann::json;
using testing::candidate;
using testing::row;
using testing::ViewWorld;
using testing::visibleChild;
using testing::visibleText;

// Of 800, the first case leaves 598 for the list: 130 go to the header and footer, and 72 more
// stay reserved. A list of 300 fits and keeps its height. A header of 500 and a footer of 300
// overfill a screen of 700, and the result stops at 1. The last case has neither measured and
// still gives 598, so the missing two count as 130 together, not as nothing.
TEST(MenuListHeight, FitsTheListToWhatTheScreenLeaves) {
  struct Case {
    MenuHeights heights;
    double screen;
    double expected;
  };
  const Case cases[] = {
      {{{"header", 60}, {"footer", 70}, {"list", 1000}}, 800, 598},
      {{{"header", 60}, {"footer", 70}, {"list", 300}}, 800, 300},
      {{{"header", 500}, {"footer", 300}, {"list", 300}}, 700, 1},
      {{}, 800, 1},  // nothing measured yet
      {{{"list", 1000}}, 800, 598},
  };
  for (const Case& c : cases) EXPECT_EQ(menuListHeight(c.heights, c.screen), c.expected);
}

/// A menu over the world's model that records what it asks of the application.
class MenuTest : public ::testing::Test {
 protected:
  // The callbacks write into `asked` in the order the menu calls them, so a test can compare the
  // whole sequence. The world must exist already, because its model and updater are dereferenced
  // here.
  std::unique_ptr<MenuContent> menu(std::optional<MenuHeights> snapshot = std::nullopt,
                                    std::optional<double> screen = std::nullopt) {
    MenuEnvironment environment{
        [this](const QString& id) { asked.append("open " + id); },
        [this] { asked.append("activate"); }, [this] { asked.append("terminate"); }};
    return std::make_unique<MenuContent>(world->model(), *world->model().updater(), environment,
                                         snapshot, screen);
  }
  // Replaces the whole world, so a menu made over the previous one must be gone before a second
  // call. `errors` is JSON text, unlike the candidates.
  void scanning(const QByteArrayList& rows, const json& candidates = json::array(),
                const Configuration& stored = Configuration({"/w"}, {}, 60),
                const QByteArray& errors = "[]") {
    world = std::make_unique<ViewWorld>(rows, candidates, stored, errors);
  }

  std::unique_ptr<ViewWorld> world;
  QStringList asked;
};

// A menu given a snapshot keeps to it. Were the later 300 applied, the list would shrink to 300 -
// 80 - 90 - 72 = 58.
TEST_F(MenuTest, FixedHeightsIgnoreMeasurementAndTheScreen) {
  scanning({row("/w/a")});
  auto shown = menu(MenuHeights{{"header", 80}, {"list", 200}, {"footer", 90}}, 800);
  shown->show();
  shown->setScreenHeight(300);
  EXPECT_EQ(shown->screenHeight(), 800);
  EXPECT_EQ(shown->findChild<QScrollArea*>("listScroll")->height(), 200);
  EXPECT_EQ(shown->heights().value("header"), 80);
}

// Two screens cover both outcomes: at 2000 the twelve rows fit and the scroll area takes the
// measured height whole, at 400 it is cut to what menuListHeight() leaves.
TEST_F(MenuTest, MeasuredListGrowsUntilTheScreenIsUsedUp) {
  QByteArrayList rows;
  for (int i = 0; i < 12; ++i) rows.append(row("/w/r" + QByteArray::number(i)));
  scanning(rows);
  auto shown = menu(std::nullopt, 2000);
  const double list = shown->heights().value("list");
  EXPECT_GT(list, 12 * 40);
  auto* scroll = shown->findChild<QScrollArea*>("listScroll");
  EXPECT_EQ(scroll->height(), qRound(list));
  shown->setScreenHeight(400);
  EXPECT_EQ(scroll->height(), qRound(menuListHeight(shown->heights(), 400)));
  EXPECT_LT(scroll->height(), list);
}

// Nothing is shown here: adding the menu to the window's layout makes it a child, and that alone
// must give it the window's room. There is no frame to subtract, so the room is the full available
// height.
TEST_F(MenuTest, PlacedInItsWindowTheMenuHasTheWindowsRoomBeforeItFirstShows) {
  scanning({row("/w/a")});
  MenuWindow window;
  auto shown = menu();
  // The window becomes the menu's parent while `shown` still owns it. As `shown` is declared later
  // it is destroyed first, which takes the menu out of the window's children before the window
  // deletes them.
  window.layout()->addWidget(shown.get());
  const double screen = QGuiApplication::primaryScreen()->availableGeometry().height();
  EXPECT_EQ(window.room(), screen);
  EXPECT_EQ(shown->screenHeight(), screen);
}

/// Runs on an offscreen desktop of two screens of different heights.
TEST_F(MenuTest, OnTwoScreensTheMenuHasTheRoomOfTheScreenItsWindowIsOn) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2) << "the platform must have two screens";
  scanning({row("/w/a")});
  MenuWindow window;
  window.setStandalone(true);
  // The window deletes the menu as its child, so the pointer is released rather than kept in a
  // second owner.
  MenuContent* shown = menu().release();
  window.layout()->addWidget(shown);
  window.bringUp();
  const QScreen* from = window.screen();
  QScreen* to = screens.at(screens.at(0) == from ? 1 : 0);
  // An ordinary window's frame takes its share of the screen's height.
  const auto roomOn = [&window](const QScreen* screen) {
    // The frame is asked for anew on each call, so the polls below also count margins that become
    // known only after the window shows.
    const QMargins frame = expectedFrame(window);
    return double(screen->availableGeometry().height() - frame.top() - frame.bottom());
  };
  // With equal rooms the first screen's height would satisfy the wait for the second one, and the
  // test would prove nothing.
  ASSERT_NE(roomOn(from), roomOn(to));
  testing::waitUntil([&] { return shown->screenHeight() == roomOn(from); },
                     "the menu to take the height of the screen it shows on");
  EXPECT_EQ(window.room(), roomOn(from));

  // Dragged there by its title bar.
  window.move(to->availableGeometry().topLeft() + QPoint(40, 40));
  testing::waitUntil([&] { return window.screen() == to; }, "the window to be on the other screen");
  testing::waitUntil([&] { return shown->screenHeight() == roomOn(to); },
                     "the menu to take the other screen's height");
  EXPECT_EQ(window.room(), roomOn(to));
}

TEST_F(MenuTest, HeaderShowsTheSummaryTheRescanControlAndTheError) {
  scanning({row("/w/a", {{"ahead", 2}}), row("/w/b", {{"ahead", 1}})});
  auto shown = menu();
  shown->show();
  EXPECT_EQ(visibleText(*shown->header(), "summary"), "3 commits waiting");
  EXPECT_EQ(visibleText(*shown->header(), "error"), "<none>");
  auto* box = shown->findChild<QStackedWidget*>("rescanBox");
  auto* rescan = shown->findChild<QToolButton*>("rescan");
  EXPECT_EQ(box->currentWidget(), rescan);
  EXPECT_EQ(rescan->toolTip(), "Rescan watched folders");
  // The click must start the scan and swap the button for the spinner before it returns: no wait
  // stands between it and the checks.
  rescan->click();
  ASSERT_TRUE(world->model().isBusy());
  EXPECT_NE(box->currentWidget(), rescan);
  // The project's own spinner, turning while it shows.
  const auto* spinner = box->currentWidget()->findChild<ActivityIndicator*>("refreshing");
  ASSERT_NE(spinner, nullptr);
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_EQ(box->size(), QSize(24, 24));
  ASSERT_TRUE(world->settle());

  world->model().setErrorMessage(QString("disk full"));
  EXPECT_EQ(visibleText(*shown->header(), "error"), "disk full");
}

// The scripted scan waits for a file named "go" before it prints its report, which holds the model
// in its first scan. Until then the menu must not say that nothing waits or that nothing was
// found.
TEST(MenuBeforeTheFirstScan, SaysNothingOfTheRepositoriesUntilAScanHasAnswered) {
  testing::ModelHarness harness;
  ConfigurationStore(harness.configPath).save(Configuration({"/w"}, {}, 60));
  harness.engine.reply("scan", testing::scanReport({}));
  harness.engine.steps("scan", "await go\nout scan\n");
  AppModel& model = harness.start();
  MenuContent shown(model, *model.updater(), MenuEnvironment{}, std::nullopt, std::nullopt);
  ASSERT_TRUE(model.isRefreshing());
  // The menu applies the model's changes with a delay, so its texts are read once the event loop
  // is idle.
  testing::waitUntilIdle("the menu to follow the running scan");
  EXPECT_EQ(visibleText(*shown.header(), "summary"), "Checking repositories…");
  EXPECT_EQ(visibleText(*shown.repositoryList(), "emptyText"), "<none>");

  harness.engine.folder.write("go", "");
  ASSERT_TRUE(harness.settle());
  testing::waitUntilIdle("the menu to follow the finished scan");
  EXPECT_EQ(visibleText(*shown.header(), "summary"), "Nothing waiting");
  EXPECT_EQ(visibleText(*shown.repositoryList(), "emptyText"), "No repositories found.");
}

// An empty list has two explanations: no folder is watched, so the text points to Settings, or the
// watched folders hold no repository, so it says that.
TEST_F(MenuTest, EmptyListSaysWhatToDo) {
  scanning({}, json::array(), Configuration({}, {}, 60));
  // This menu is a temporary that ends with the statement, before scanning() below replaces the
  // model it stands on.
  EXPECT_EQ(visibleText(*menu()->repositoryList(), "emptyText"),
            "Add a watched folder in Settings to get started.");
  scanning({});
  // scanReport() takes rows, errors and warnings in that order. This path is a warning, so it
  // shows with the list.
  world->harness.scanAnswers(
      testing::scanReport({}, "[]", R"([{"path":"/w/x","error":"cannot read"}])"));
  world->model().rescan();
  ASSERT_TRUE(world->settle());
  auto shown = menu();
  EXPECT_EQ(visibleText(*shown->repositoryList(), "emptyText"), "No repositories found.");
  const auto* issue = visibleChild(shown->repositoryList(), "scanIssue");
  ASSERT_NE(issue, nullptr);
  EXPECT_EQ(visibleText(*issue, "path"), "/w/x");
  EXPECT_EQ(visibleText(*issue, "error"), "cannot read");
}

/// The path and the error of each scan issue shown inside `section`, in order.
QStringList issuesIn(const QWidget& section) {
  // isVisibleTo() asks whether an issue would show if `section` did, so the helper also works on a
  // menu that has not been shown.
  QStringList shown;
  for (const QWidget* issue : section.findChildren<QWidget*>("scanIssue")) {
    if (issue->isVisibleTo(&section)) {
      shown.append(visibleText(*issue, "path") + ": " + visibleText(*issue, "error"));
    }
  }
  return shown;
}

// One menu goes through three scans: one error, five errors with a warning, and none. Forty rows
// on a screen of 800 make the list scroll, so an error placed among the rows could be out of
// sight.
TEST_F(MenuTest, TheScanErrorsThatStopActionsStandInTheHeaderAndTheWarningsBelowTheRows) {
  QByteArrayList rows;
  for (int i = 0; i < 40; ++i) rows.append(row("/w/r" + QByteArray::number(i), {{"ahead", 1}}));
  scanning(rows, json::array(), Configuration({"/w"}, {}, 60),
           R"([{"path":"/w/big","error":"git timed out: context deadline exceeded"}])");
  auto shown = menu(std::nullopt, 800);
  shown->show();
  ASSERT_TRUE(world->model().isStale());
  EXPECT_EQ(issuesIn(*shown->header()),
            QStringList{"/w/big: git timed out: context deadline exceeded"});
  EXPECT_EQ(visibleText(*shown->header(), "moreScanErrors"), "<none>");
  EXPECT_TRUE(issuesIn(*shown->repositoryList()).isEmpty()) << "the error shows twice";
  // In sight, above the list that scrolls.
  auto* scroll = shown->findChild<QScrollArea*>("listScroll");
  ASSERT_GT(shown->heights().value("list"), scroll->height()) << "the list must scroll";
  const QWidget* block = visibleChild(shown->header(), "scanIssue");
  ASSERT_NE(block, nullptr);
  EXPECT_LE(block->mapTo(shown.get(), QPoint(0, block->height())).y(), scroll->y());

  // Many errors: the first few in the header, the rest below the rows with the warnings.
  QByteArrayList errors;
  // The header holds three errors at most: e1 to e3 stay there, e4 and e5 go below the rows, ahead
  // of the warning, and the header counts 5 - 3 = 2 more.
  for (int i = 1; i <= 5; ++i) {
    errors.append(R"({"path":"/w/e)" + QByteArray::number(i) + R"(","error":"boom"})");
  }
  world->harness.scanAnswers(testing::scanReport(rows, "[" + errors.join(',') + "]",
                                                 R"([{"path":"/w/w","error":"odd"}])"));
  world->model().rescan();
  ASSERT_TRUE(world->settle());
  testing::waitUntil([&] { return issuesIn(*shown->header()).size() == 3; },
                     "the header to show three of the scan's errors");
  EXPECT_EQ(issuesIn(*shown->header()),
            (QStringList{"/w/e1: boom", "/w/e2: boom", "/w/e3: boom"}));
  EXPECT_EQ(visibleText(*shown->header(), "moreScanErrors"), "2 more scan errors below the list");
  EXPECT_EQ(issuesIn(*shown->repositoryList()),
            (QStringList{"/w/e4: boom", "/w/e5: boom", "/w/w: odd"}));
  testing::TempFolder scratch;
  for (bool dark : {false, true}) {
    shown->setPalette(appearancePalette(dark));
    EXPECT_TRUE(shown->grab().save(testing::picturesFolder(scratch) + "/menu-scan-errors-" +
                                   (dark ? "dark" : "light") + ".png"));
  }

  // A scan without errors clears the header.
  world->scans(rows);
  world->model().rescan();
  ASSERT_TRUE(world->settle());
  testing::waitUntil([&] { return issuesIn(*shown->header()).isEmpty(); },
                     "the header to drop the scan's errors");
  EXPECT_EQ(visibleChild(shown->header(), "scanErrors"), nullptr);
  EXPECT_TRUE(issuesIn(*shown->repositoryList()).isEmpty());
}

// A direction override turns round the text drawn after it, so a path could read as another one.
// The raw name enters through the row, the error's path and its message, and the visible mark must
// be drawn instead.
TEST_F(MenuTest, ARowAndAScanErrorNamedWithADirectionOverrideShowItsMark) {
  const QByteArray reversed = "/w/" + testing::kReversedName.toUtf8();
  scanning({row(reversed, {{"name", testing::kReversedName.toStdString()}, {"ahead", 1}},
                testing::kReversedName.toUtf8())},
           json::array(), Configuration({"/w"}, {}, 60),
           R"([{"path":")" + reversed + R"(","error":"open )" + reversed + R"(: denied"}])");
  auto shown = menu(std::nullopt, 800);
  shown->show();
  const QString marked = "/w/" + testing::kReversedNameShown;
  EXPECT_EQ(issuesIn(*shown->header()), QStringList{marked + ": open " + marked + ": denied"});
  EXPECT_EQ(testing::reversing(testing::drawnTexts(*shown)), QStringList());
}

/// Where a test puts a picture of what it drew: its own temporary folder,
/// or ORVANE_TEST_PICTURES when set, to look at it.
QString picturePath(const QString& folder, const QString& name) {
  return qEnvironmentVariable("ORVANE_TEST_PICTURES", folder) + "/" + name;
}

// The engine's message names "/w/unreadable" while the stored override ends in a slash. The two
// must be matched all the same, and the entry quoted as it is stored, so the user can find it.
TEST_F(MenuTest, AnEntryTheEngineRefusesEveryRunForIsNamedWithWhereToRemoveIt) {
  Configuration stored({"/w"}, {}, 60);
  SafetySettings rebase;
  rebase.pullRebase = true;
  stored.repoSafety = {{"/w/unreadable/", rebase}};
  scanning({}, json::array(), stored);
  auto shown = menu();
  world->harness.engine.reply("refusal", R"({"error":"git: chdir /w/unreadable: permission denied"})");
  world->harness.engine.steps("scan", "out refusal\nexit 1\n");
  world->model().rescan();
  ASSERT_TRUE(world->settle());
  EXPECT_EQ(visibleText(*shown->header(), "error"),
            "git: chdir /w/unreadable: permission denied\nThis comes from the safety override "
            "\"/w/unreadable/\" in config.json. You can remove it in Settings.");
  EXPECT_EQ(visibleText(*shown->repositoryList(), "emptyText"), "No repositories found.");
  shown->show();
  EXPECT_TRUE(shown->grab().save(picturePath(world->harness.engine.folder.path(), "menu-refused.png")));
}

TEST(MenuBrokenConfigurationTest, TheErrorNamesTheFileAndNothingPointsToTheDisabledSettings) {
  testing::ModelHarness harness;
  harness.engine.folder.write(QFileInfo(harness.configPath).fileName(), "{\"watched_folders\": [");
  AppModel& model = harness.start();
  MenuContent shown(model, *model.updater(), MenuEnvironment{[](const QString&) {}, [] {}, [] {}},
                    std::nullopt, std::nullopt);
  shown.show();
  EXPECT_TRUE(visibleText(*shown.header(), "error")
                  .startsWith("The configuration file " + harness.configPath +
                              " could not be read: not valid JSON: "))
      << visibleText(*shown.header(), "error").toStdString();
  // With the file unreadable the watched folders are unknown, and advice to add one in Settings
  // would lead to controls that are disabled.
  EXPECT_EQ(visibleText(*shown.repositoryList(), "emptyText"), "<none>");
  EXPECT_TRUE(shown.grab().save(picturePath(harness.engine.folder.path(), "menu-broken.png")));
}

TEST(MenuBrokenConfigurationTest, TheHeaderSaysTheFileCannotBeUsedAndTheRescanButtonWhy) {
  struct Case {
    const char* name;
    std::function<void(testing::ModelHarness&)> arrange;
    QString summary;
    QString why;
  };
  const QString unreadable = "Configuration file cannot be read";
  const QString waitsToRead = "Rescanning waits until the configuration file can be read";
  // The name in the last case has 250 characters, within the 255 bytes common file systems allow,
  // but a temporary file beside it with a longer name passes that limit, so the configuration
  // cannot be created.
  const Case cases[] = {
      {"invalid JSON",
       [](testing::ModelHarness& h) {
         h.engine.folder.write(QFileInfo(h.configPath).fileName(), "{\"watched_folders\": [");
       },
       unreadable, waitsToRead},
      {"a folder in its place",
       [](testing::ModelHarness& h) { ASSERT_TRUE(QDir().mkpath(h.configPath)); }, unreadable,
       waitsToRead},
      {"missing, and no room to make it",
       [](testing::ModelHarness& h) {
         // A name that fits, but whose temporary sibling's name does not.
         h.configPath = h.engine.folder.filePath(QString(250, 'c'));
       },
       "Configuration file cannot be created",
       "Rescanning waits until the configuration file can be created"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ModelHarness harness;
    c.arrange(harness);
    AppModel& model = harness.start();
    MenuContent shown(model, *model.updater(), MenuEnvironment{}, std::nullopt, std::nullopt);
    shown.show();
    testing::waitUntilIdle("the menu to show the model");
    EXPECT_EQ(visibleText(*shown.header(), "summary"), c.summary);
    EXPECT_NE(visibleText(*shown.header(), "error"), "<none>") << "the error is not shown";
    auto* rescan = shown.findChild<QToolButton*>("rescan");
    ASSERT_NE(rescan, nullptr);
    EXPECT_TRUE(rescan->isVisibleTo(&shown));
    EXPECT_FALSE(rescan->isEnabled());
    EXPECT_EQ(rescan->toolTip(), c.why);
    // Without a usable configuration the engine must not be started at all.
    EXPECT_EQ(harness.engine.runs(), 0);
  }
}

/// Replaces the file's bytes where it is, as an editor saving in place does.
void overwrite(const QString& path, const QByteArray& content) {
  // The file closes when the function returns, which flushes the bytes before the caller starts to
  // wait. A failed ASSERT leaves only this helper, not the calling test.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(content), content.size());
}

// The model is already running when the file breaks, so both the breakage and the repair must be
// noticed without a click on rescan or a restart.
TEST_F(MenuTest, AFileBrokenBesideTheMenuIsSaidSoInTheHeaderUntilItIsMended) {
  scanning({row("/w/a", {{"ahead", 2}})});
  auto shown = menu();
  shown->show();
  auto* rescan = shown->findChild<QToolButton*>("rescan");
  const QString path = world->harness.configPath;
  const QByteArray good = testing::stampOf(path).content;
  overwrite(path, "{\"watched_folders\": ");
  testing::waitUntil(
      [&] { return visibleText(*shown->header(), "summary") == "Configuration file cannot be read"; },
      "the header to say that the file cannot be read");
  EXPECT_FALSE(rescan->isEnabled());
  EXPECT_TRUE(visibleText(*shown->header(), "error").contains(" cannot be read: "))
      << visibleText(*shown->header(), "error").toStdString();

  overwrite(path, good);
  testing::waitUntil(
      [&] { return visibleText(*shown->header(), "summary") == "2 commits waiting"; },
      "the header to count the commits again");
  ASSERT_TRUE(world->settle());
  EXPECT_TRUE(rescan->isEnabled());
  EXPECT_EQ(rescan->toolTip(), "Rescan watched folders");
}

// Repositories with commits come first and the stored order ranks the rest: /w/b has one commit,
// then /w/c and /w/a follow as stored.
TEST_F(MenuTest, RowsComeInMenuOrderAndKeepTheirIdentity) {
  Configuration stored({"/w"}, {}, 60);
  stored.repositoryOrder = {"/w/c", "/w/b", "/w/a"};
  scanning({row("/w/a"), row("/w/b", {{"ahead", 1}}), row("/w/c")}, json::array(), stored);
  auto shown = menu();
  EXPECT_EQ(visibleText(*shown->repositoryList(), "emptyText"), "<none>");
  // The layout holds the shown order.
  auto laidOut = [&] {
    QStringList order;
    // Finds the layout through the first row's parent, so at least one row must exist. The cast is
    // not checked, so the layout may hold nothing but rows.
    QLayout* rows = shown->repositoryList()->findChild<RepositoryRow*>()->parentWidget()->layout();
    for (int i = 0; i < rows->count(); ++i) {
      order.append(qobject_cast<RepositoryRow*>(rows->itemAt(i)->widget())->repository().path);
    }
    return order;
  };
  EXPECT_EQ(laidOut(), (QStringList{"/w/b", "/w/c", "/w/a"}));

  const RepositoryRow* first = shown->repositoryList()->findChild<RepositoryRow*>();
  world->scans({row("/w/a"), row("/w/b", {{"ahead", 2}}), row("/w/c")});
  world->model().rescan();
  ASSERT_TRUE(world->settle());
  // The same pointer means that the row was updated in place and not made again, so what the
  // widget holds survives a rescan.
  EXPECT_EQ(shown->repositoryList()->findChild<RepositoryRow*>(), first);
  EXPECT_EQ(laidOut(), (QStringList{"/w/b", "/w/c", "/w/a"}));
}

// New rows are made a few per event loop turn, so a rescan can meet a half-built list. The order
// is checked in that state and again after a second scan has changed the target.
TEST_F(MenuTest, RowsMadeOverSeveralTurnsEndInTheModelsOrderAlsoWhenItChangesMeanwhile) {
  // `count` branches, every `step`-th with a commit to push (those come first).
  auto branches = [](int from, int count, int step) {
    QByteArrayList rows;
    for (int i = from; i < from + count; ++i) {
      rows.append(row("/w/r" + QByteArray::number(i), {{"ahead", i % step == 0 ? 1 : 0}}));
    }
    return rows;
  };
  scanning(branches(0, 5, 2));
  auto shown = menu();
  auto paths = [](const QList<RepositoryRow*>& rows) {
    QStringList listed;
    for (const RepositoryRow* each : rows) listed.append(each->repository().path);
    return listed;
  };
  auto modelOrder = [&] {
    QStringList listed;
    for (const Repository& each : world->model().menuRepositories()) listed.append(each.path);
    return listed;
  };
  const QList<RepositoryRow*> first = shown->rows();

  // Many new rows, made a few each turn around the ones there.
  world->scans(branches(0, 600, 7));
  world->model().rescan();
  // More than 50 rows but fewer than 600 catches the list in the middle, while the model, no
  // longer busy, already has its final order.
  testing::waitUntil([&] { return !world->model().isBusy() && shown->rows().size() > 50; },
                     "the first new rows");
  ASSERT_LT(shown->rows().size(), 600) << "the rows must take several turns";
  // The rows there stay, the same rows, and all stand in the model's order.
  for (RepositoryRow* before : first) EXPECT_TRUE(shown->rows().contains(before));
  const QStringList order = modelOrder();
  // The shown rows must be a subsequence of the model's order, so each search starts where the
  // last path was found. With a model order of a, b, c, the rows a, c are found at 0 and 2,
  // whereas c, a gives 2 and then -1.
  qsizetype next = 0;
  for (const QString& path : paths(shown->rows())) {
    next = order.indexOf(path, next);
    ASSERT_GE(next, 0) << path.toStdString() << " out of the model's order";
  }

  // Meanwhile another scan: some rows go, some come, the order changes.
  world->scans(branches(100, 600, 5));
  // This scan reports r100 to r699: r0 to r99 go, r600 to r699 come, and a step of 5 brings other
  // rows to the front.
  world->model().rescan();
  testing::waitUntil(
      [&] { return !world->model().isBusy() && paths(shown->rows()) == modelOrder(); },
      "the rows in the model's order");
  EXPECT_EQ(shown->rows().size(), 600);
  // A set drops repeated pointers, so 600 here means that no widget is listed twice.
  EXPECT_EQ(QSet<RepositoryRow*>(shown->rows().cbegin(), shown->rows().cend()).size(), 600);
}

// The update button follows what the updater announces; the other two reach the application
// through the environment. Opening the settings also activates the application, so that click
// records two entries.
TEST_F(MenuTest, FooterChecksForUpdatesOpensSettingsAndQuits) {
  scanning({row("/w/a")});
  auto shown = menu();
  auto* check = shown->findChild<QPushButton*>("checkForUpdates");
  EXPECT_FALSE(check->isEnabled());
  world->harness.updates->announceCanCheck(true);
  ASSERT_TRUE(check->isEnabled());
  check->click();
  EXPECT_EQ(world->harness.updates->checks, 1);

  shown->findChild<QPushButton*>("settings")->click();
  shown->findChild<QPushButton*>("quit")->click();
  EXPECT_EQ(asked, (QStringList{"open settings", "activate", "terminate"}));
  // The time is read from the model and not from the clock, so a minute that turns during the test
  // cannot make the texts differ.
  const QDateTime scanned = *world->model().lastScan();
  EXPECT_EQ(visibleText(*shown->footer(), "lastScan"),
            "Last checked " + timeOfDay(scanned.toLocalTime().time(), QLocale()));
}

TEST(MenuTimeOfDay, HoursAndMinutesOnly) {
  const QTime time(14, 5, 33);
  EXPECT_EQ(timeOfDay(time, QLocale::c()), "14:05");
  // The space before the day half varies with the locale data.
  const QString american = timeOfDay(time, QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_TRUE(american.startsWith("2:05") && american.endsWith("PM")) << american.toStdString();
}

// The presenter records a callback in place of a folder dialog, and calling it with a path starts
// the search. Once that has ended, the menu offers a button that leads to Settings for the review.
TEST_F(MenuTest, FinishedSearchOffersItsReview) {
  scanning({row("/w/a")});
  auto shown = menu();
  world->model().addFolders();
  ASSERT_EQ(world->harness.presenter->folderChoices.size(), 1);
  world->harness.presenter->folderChoices.at(0)(QStringList{"/w/new"});
  ASSERT_EQ(world->model().repositorySelections().size(), 1);
  ASSERT_TRUE(testing::waitUntil([&] { return !world->model().repositorySelections().at(0).isSearching; }));
  EXPECT_NE(visibleChild<DiscoveryProgress>(shown.get(), "discoveryProgress"), nullptr);
  auto* review = visibleChild<QPushButton>(shown.get(), "reviewRepositories");
  ASSERT_NE(review, nullptr);
  review->click();
  EXPECT_EQ(asked, (QStringList{"open settings", "activate"}));
}

// The sheets mirror two values in the model, the prompt and the cleanup selection, and must come
// and go as soon as either changes: nothing here waits.
TEST_F(MenuTest, SheetsFollowThePromptAndTheCleanupSelection) {
  scanning({row("/w/a"), row("/w/a-topic", {}, "topic", "/w/a")},
           json::array({candidate("/w/a-topic", "topic")}));
  auto shown = menu();
  AppModel& model = world->model();
  model.setActionPrompt(ActionPrompt{"prune-worktrees", model.repositories().at(0), {}});
  ASSERT_NE(visibleChild<ActionConfirmation>(shown.get(), "actionConfirmation"), nullptr);
  model.dismissActionPrompt();
  EXPECT_EQ(visibleChild<ActionConfirmation>(shown.get(), "actionConfirmation"), nullptr);

  // Choosing a candidate closes the selection and opens its confirmation.
  model.setCleanupSelection(QString("/w/a"));
  auto* selection = visibleChild<CleanupSelection>(shown.get(), "cleanupSelection");
  ASSERT_NE(selection, nullptr);
  selection->findChild<QCheckBox*>("candidate")->click();
  // `selection` is not read again after this click until it is looked up anew, since the sheet it
  // points to may be gone.
  selection->findChild<QPushButton*>("review")->click();
  EXPECT_EQ(visibleChild<CleanupSelection>(shown.get(), "cleanupSelection"), nullptr);
  auto* confirmation = visibleChild<ActionConfirmation>(shown.get(), "actionConfirmation");
  ASSERT_NE(confirmation, nullptr);
  EXPECT_EQ(confirmation->prompt().verb, "cleanup");
  EXPECT_EQ(confirmation->prompt().candidate->branch, "topic");
  model.dismissActionPrompt();

  // Cancelled, or opened on an empty path: nothing follows.
  model.setCleanupSelection(QString(""));
  selection = visibleChild<CleanupSelection>(shown.get(), "cleanupSelection");
  ASSERT_NE(selection, nullptr);
  EXPECT_TRUE(selection->candidates().isEmpty());
  selection->findChild<QPushButton*>("cancel")->click();
  EXPECT_EQ(visibleChild<CleanupSelection>(shown.get(), "cleanupSelection"), nullptr);
  // Cancelling must leave no prompt behind, unlike the review above, which hands one over.
  EXPECT_FALSE(model.actionPrompt().has_value());
}

}  // namespace
}  // namespace orvane
