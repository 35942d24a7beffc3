/*
 * Runs the whole application object over the scripted engine, with a tray that draws nowhere and
 * is operated by method calls. Each test builds an AppHarness, acts through the tray, a button or
 * a launch request, and then looks at the windows, the tray's icon and tool tip, the presenter's
 * recorded calls or the count of quits. Work in the model and some window changes finish later, so
 * tests wait for a condition before they check it. Widgets removed by deferred deletion need their
 * posted events delivered by hand before a search or count can be relied on.
 */
#include "app/ui/application/orvane_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "app/ui/agreement/agreement_view.h"
#include "app/ui/menu/menu_bar_label.h"
#include "app/core/presentation/menu_presentation.h"
#include "app/ui/menu/menu_content.h"
#include "app/ui/settings/settings_view.h"
#include "app/ui/setup/onboarding_window.h"
#include "app/ui/setup/setup_assistant.h"
#include "app/ui/view_style.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using testing::ModelHarness;
using testing::scanEntry;
using testing::scanReport;
using testing::waitUntil;

// Holds the application together with the seams it was built from. Building it starts the model,
// so whatever the first scan or the first look at the configuration should meet has to be set up
// in `prepare`.
struct AppHarness {
  /// `prepare` readies the model's seams before the application starts.
  explicit AppHarness(bool accepted, bool trayAvailable = true,
                      const std::function<void(ModelHarness&)>& prepare = nullptr) {
    // Withdrawn before services() hands the store over, so the model starts without an acceptance.
    if (!accepted) model.agreement->accepted.reset();
    if (prepare) prepare(model);
    auto null = std::make_unique<NullTrayIcon>(trayAvailable);
    // Kept before ownership moves to the application. The pointer is good for as long as `app`
    // lives.
    tray = null.get();
    // Quitting adds to a count and does not end the test process, so a test can check when and how
    // often it happened.
    app = std::make_unique<OrvaneApp>(model.services(), std::move(null), [this] { ++quits; });
  }
  ~AppHarness() {
    // Lets running work end while the engine and its folder still exist, since the members are
    // destroyed after this body.
    testing::waitQuietly([this] { return !app->model().isBusy(); }, "the model to finish");
  }

  /// The widgets the window shows now, by object name.
  static QStringList shown(QWidget* window) {
    QStringList names;
    // Looks at direct children alone, so a page is listed by its own name and not by the widgets
    // inside it.
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // isHidden() and not isVisible(): the children of a window that is not on screen are never
      // visible, yet tests ask which page such a window would show.
      if (!child->isHidden()) names << child->objectName();
    }
    return names;
  }

  // Stands before `app` because members are destroyed in reverse order: the application goes
  // first, while the engine, store and presenter it uses are still there.
  ModelHarness model;
  NullTrayIcon* tray = nullptr;
  int quits = 0;
  std::unique_ptr<OrvaneApp> app;
};

TEST(OrvaneAppTest, BeforeAcceptanceBothWindowsOfferOnlyTheAgreement) {
  AppHarness harness(false);
  QWidget* menu = harness.app->menuWindow();
  EXPECT_EQ(AppHarness::shown(menu), QStringList({"agreementPrompt"}));
  QWidget* prompt = menu->findChild<QWidget*>("agreementPrompt");
  QStringList texts;
  // Collects the texts in the order of the children, so the comparison checks that these three are
  // all the prompt offers as well as their sequence.
  for (QWidget* child : prompt->findChildren<QWidget*>()) {
    if (auto* label = qobject_cast<QLabel*>(child)) texts << label->text();
    if (auto* button = qobject_cast<QPushButton*>(child)) texts << button->text();
  }
  EXPECT_EQ(texts, QStringList({"Agree to the orvane licence to continue.", "Read agreement…",
                                "Quit"}));

  QWidget* settings = harness.app->settingsWindow();
  EXPECT_EQ(settings->windowTitle(), "orvane Settings");
  EXPECT_EQ(settings->size(), QSize(600, 500));
  EXPECT_EQ(AppHarness::shown(settings), QStringList({"AgreementView"}));

  prompt->findChild<QPushButton*>("quit")->click();
  settings->findChild<QPushButton*>("quit")->click();
  // One click in each window, and each reaches the application's quit callback.
  EXPECT_EQ(harness.quits, 2);
}

TEST(OrvaneAppTest, AcceptingSwitchesBothWindowsWithoutARestart) {
  AppHarness harness(false);
  QWidget* settings = harness.app->settingsWindow();
  harness.app->openSettings();
  settings->findChild<QPushButton*>("agree")->click();
  EXPECT_TRUE(harness.app->model().hasAcceptedAgreement());
  // The replaced agreement view is deleted later. Without this, the search below, which finds
  // hidden widgets as well, could still come upon it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(settings->findChild<AgreementView*>(), nullptr);
  EXPECT_EQ(AppHarness::shown(settings), QStringList({"settingsView"}));
  EXPECT_NE(settings->findChild<SettingsView*>(), nullptr);
  EXPECT_NE(harness.app->menuWindow()->findChild<MenuContent*>(), nullptr);
  EXPECT_EQ(AppHarness::shown(harness.app->menuWindow()), QStringList({"menuContent"}));
}

TEST(OrvaneAppTest, ReadAgreementTwiceOpensOneWindow) {
  AppHarness harness(false);
  QPushButton* read = harness.app->menuWindow()->findChild<QPushButton*>("readAgreement");
  read->click();
  read->click();
  // The first opening is the model's own start-up.
  EXPECT_EQ(harness.model.presenter->calls,
            QStringList({"open agreement", "activate", "front agreement", "activate"}));
}

/// The tray's icon as a tray of 32 pixels draws it.
QImage trayImage(const NullTrayIcon& tray) {
  return tray.icon().pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(
      QImage::Format_ARGB32_Premultiplied);
}

TEST(OrvaneAppTest, TrayLabelSaysCheckingUntilTheFirstScanThenFollowsTheCommitsAndTheStaleFlag) {
  AppHarness harness(true, true, [](ModelHarness& model) {
    // Holds the first scan until a file named "go" exists, so the tray can be examined while the
    // scan is still running.
    model.engine.steps("scan", 1, "await go\nout scan\n");
  });
  EXPECT_TRUE(harness.tray->isShown());
  // The first scan runs: nothing is known yet, and nothing is wrong.
  ASSERT_TRUE(harness.app->model().isRefreshing());
  EXPECT_EQ(harness.tray->toolTip(), "orvane, checking repositories…");
  // An unknown count is passed as no value, which is drawn differently from a count of 0 with the
  // attention mark.
  EXPECT_EQ(trayImage(*harness.tray), menuBarImage(menuIcon(), std::nullopt, false, 32));
  EXPECT_NE(trayImage(*harness.tray), menuBarImage(menuIcon(), 0, true, 32));

  // Set before the scan is let go. The waiting run gives its reply after "go" appears, so it
  // already answers with these entries, and the tray adds them up: 2 + 3 = 5.
  harness.model.scanAnswers(
      scanReport({scanEntry("/w/a", "/w/a", "main", 2), scanEntry("/w/b", "/w/a", "topic", 3)}));
  harness.model.engine.folder.write("go", "");
  waitUntil([&harness] { return harness.tray->toolTip() == "orvane, 5 commits waiting"; },
            "the tray to count the first scan's commits");
  EXPECT_EQ(trayImage(*harness.tray), menuBarImage(menuIcon(), 5, false, 32));
  const auto* summary = harness.app->menuWindow()->findChild<QLabel*>("summary");
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->text(), MenuPresentation::waitingSummary(5));

  // A scan that reports an error needs attention.
  harness.model.scanAnswers(scanReport({scanEntry("/w/a", "/w/a", "main", 2)},
                                       R"([{"path":"/w/x","error":"cannot read"}])"));
  // The error does not discard what was found: the one branch still counts 2, and the attention
  // mark comes on top of it.
  harness.app->model().rescan();
  waitUntil([&harness] {
    return harness.tray->toolTip() == "orvane, 2 commits waiting, scan needs attention";
  }, "the tray to say the scan needs attention");
  EXPECT_EQ(trayImage(*harness.tray), menuBarImage(menuIcon(), 2, true, 32));
}

TEST(OrvaneAppTest, AConfigurationThatCannotBeReadNeedsAttentionFromTheStart) {
  // No scan will run until the file is mended: that is no checking.
  AppHarness harness(true, true, [](ModelHarness& model) {
    // The text breaks off inside the list, so it is not valid JSON. It is written before the
    // application starts because the model reads the file as it starts up.
    model.engine.folder.write(QFileInfo(model.configPath).fileName(), "{\"watched_folders\": [");
  });
  ASSERT_FALSE(harness.app->model().configurationLoaded());
  EXPECT_EQ(harness.tray->toolTip(), "orvane, 0 commits waiting, scan needs attention");
  EXPECT_EQ(trayImage(*harness.tray), menuBarImage(menuIcon(), 0, true, 32));
}

TEST(OrvaneAppTest, TheTrayIconIsTheSameInTheApplicationsLightAndDarkPalettes) {
  // The panel's colour is not the application's: the icon must not follow it.
  const QPalette before = QGuiApplication::palette();
  // Indexed by `dark`: 0 holds the light drawing and 1 the dark one.
  QImage drawn[2];
  for (bool dark : {false, true}) {
    // Set before the harness is built, so the icon is made under this palette.
    QGuiApplication::setPalette(appearancePalette(dark));
    AppHarness harness(true);
    // 22 units at a ratio of 2.0 ask for up to 44 pixels a side, as a high-density panel would.
    drawn[dark] = harness.tray->icon().pixmap(QSize(22, 22), 2.0).toImage();
  }
  // The palette belongs to the whole process and would otherwise carry over into later tests.
  QGuiApplication::setPalette(before);
  // Two null images would compare equal as well, so the first must be shown to hold a drawing.
  EXPECT_FALSE(drawn[0].isNull());
  EXPECT_EQ(drawn[0], drawn[1]);
}

TEST(OrvaneAppTest, ClickingTheTrayIconTogglesTheMenuWindow) {
  AppHarness harness(true);
  QWidget* menu = harness.app->menuWindow();
  harness.tray->activate();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(menu->windowFlags() & Qt::Popup);
  harness.tray->activate();
  EXPECT_FALSE(menu->isVisible());
}

TEST(OrvaneAppTest, WithoutATrayTheMenuShowsInAnOrdinaryWindow) {
  AppHarness harness(true, false);
  MenuWindow* window = harness.app->menuWindow();
  // Visible without any request, since there is no icon through which the user could ask for it.
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowType(), Qt::Window);
  EXPECT_EQ(window->windowTitle(), "Orvane");
  EXPECT_NE(window->findChild<MenuContent*>(), nullptr);

  // Closing hides it and the application goes on; "Open" brings it back.
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(harness.quits, 0);
  harness.tray->chooseOpen();
  EXPECT_TRUE(window->isVisible());
  // In this mode a click does not toggle: the window that is already open stays open, unlike the
  // popup.
  harness.tray->activate();
  EXPECT_TRUE(window->isVisible());

  window->findChild<QPushButton*>("quit")->click();
  EXPECT_EQ(harness.quits, 1);
}

TEST(OrvaneAppTest, ATrayThatGoesAwayLeavesTheOrdinaryWindowAndOneThatComesBackThePopup) {
  AppHarness harness(true);
  MenuWindow* window = harness.app->menuWindow();
  EXPECT_FALSE(window->isVisible());
  // The window appears by itself as the tray goes. When the tray returns it is hidden again, and
  // the next click shows it as a popup.
  harness.tray->setAvailable(false);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isStandalone());
  harness.tray->setAvailable(true);
  EXPECT_FALSE(window->isVisible());
  harness.tray->activate();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowType(), Qt::Popup);
}

TEST(OrvaneAppTest, TrayContextMenuOpensAndQuits) {
  AppHarness harness(true);
  // "Open" shows the menu and does not toggle it, which is why it can be chosen twice here and the
  // menu is still there.
  harness.tray->chooseOpen();
  EXPECT_TRUE(harness.app->menuWindow()->isVisible());
  harness.tray->chooseOpen();  // already open: stays open
  EXPECT_TRUE(harness.app->menuWindow()->isVisible());
  harness.tray->chooseQuit();
  EXPECT_EQ(harness.quits, 1);
}

TEST(OrvaneAppTest, QuitClosesTheWindowsAtOnceAndEndsOnceTheRunningActionHasFinished) {
  AppHarness harness(true);
  AppModel& model = harness.app->model();
  // Set after the application has started, so the first scan may already have answered with no
  // branches. Hence the rescan, and a wait that also asks for a branch.
  harness.model.scanAnswers(scanReport({scanEntry("/w/a", "/w/a", "main", 1)}));
  harness.model.engine.reply("push-reply", "{}\n");
  // Keeps the push running for a second, so that quit() arrives in the middle of it.
  harness.model.engine.steps("push", "sleep 1\nout push-reply\n");
  model.rescan();
  ASSERT_TRUE(waitUntil([&] { return !model.isBusy() && !model.repositories().isEmpty(); },
                        "the scan to find the branch"));
  harness.app->openSettings();
  harness.tray->activate();
  model.request("push", model.repositories().at(0));
  // The engine's count file shows that the push has really begun. Without this wait, quit() could
  // come before there was an action to wait for.
  ASSERT_TRUE(waitUntil([&] { return harness.model.engine.folder.exists("count.push"); },
                        "the push to start"));

  harness.app->quit();
  EXPECT_FALSE(harness.app->menuWindow()->isVisible());
  EXPECT_FALSE(harness.app->settingsWindow()->isVisible());
  EXPECT_EQ(harness.quits, 0);  // the push runs on
  ASSERT_TRUE(waitUntil([&] { return harness.quits == 1; }, "the application to end"));
  // The push ended by itself: had it been cut short, the model would be expected to hold an error
  // for it.
  EXPECT_TRUE(model.actionErrors().isEmpty());
}

// The setup windows open now, shown or not.
int setupWindows() {
  // Hidden windows count too, and so do closed ones whose deletion is still pending. Callers that
  // close a window deliver the deferred deletions before they count.
  int count = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (qobject_cast<OnboardingWindow*>(window)) ++count;
  }
  return count;
}

TEST(OrvaneAppTest, ALaunchAskingForSetupOpensOneSetupWindowAndFrontsItAfterwards) {
  AppHarness harness(true);
  harness.app->answerLaunch(kSetupRequest);
  ASSERT_NE(harness.app->setup(), nullptr);
  // The setup object exists as soon as the request is answered, but its window may come later, so
  // the test waits for it.
  ASSERT_TRUE(waitUntil([&] { return harness.app->setup()->window(); }, "the setup window"));
  QWidget* window = harness.app->setup()->window();
  EXPECT_TRUE(window->isVisible());

  // Hidden without being closed: the next request must show this same window and not make another.
  window->hide();
  harness.app->answerLaunch(kSetupRequest);
  EXPECT_EQ(harness.app->setup()->window(), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(setupWindows(), 1);

  // Closed by the user, it opens anew on the next request.
  window->findChild<QPushButton*>("cancelSetup")->click();
  ASSERT_TRUE(waitUntil([&] { return !harness.app->setup()->window(); }, "the window to go"));
  // Gets rid of the closed window, so the count of 1 at the end stands for the new one alone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  harness.app->answerLaunch(kSetupRequest);
  ASSERT_TRUE(waitUntil([&] { return harness.app->setup()->window(); }, "a new setup window"));
  EXPECT_TRUE(harness.app->setup()->window()->isVisible());
  EXPECT_EQ(setupWindows(), 1);
}

TEST(OrvaneAppTest, ALaunchAskingForSetupBeforeAcceptanceOpensItOnceAccepted) {
  AppHarness harness(false);
  waitUntil([&] { return !harness.model.presenter->calls.isEmpty(); },
            "the model's own start-up to open the agreement");
  ASSERT_EQ(harness.model.presenter->calls, QStringList({"open agreement", "activate"}));
  // Drops the start-up's own calls, so what is compared below comes from the two launches.
  harness.model.presenter->calls.clear();
  // Asked twice before acceptance. Each request fronts the agreement, and together they lead to a
  // single setup window once it is accepted.
  harness.app->answerLaunch(kSetupRequest);
  harness.app->answerLaunch(kSetupRequest);
  ASSERT_NE(harness.app->setup(), nullptr);
  EXPECT_EQ(harness.app->setup()->window(), nullptr);
  // What the user sees meanwhile is the agreement.
  EXPECT_EQ(harness.model.presenter->calls,
            QStringList({"front agreement", "activate", "front agreement", "activate"}));

  harness.app->model().acceptAgreement();
  ASSERT_TRUE(waitUntil([&] { return harness.app->setup()->window(); }, "the setup window"));
  EXPECT_TRUE(harness.app->setup()->window()->isVisible());
  EXPECT_EQ(setupWindows(), 1);
}

// Openers of the three windows, the first time as the second; each returns its window.
QWidget* openSettingsFromTheMenu(AppHarness& harness) {
  // A click on the tray toggles, so the popup has to be closed when this is called. It is closed
  // on a second opening, as the popup goes when Settings comes forward.
  harness.tray->activate();
  harness.app->menuWindow()->findChild<QPushButton*>("settings")->click();
  return harness.app->settingsWindow();
}

QWidget* openSetupByALaunch(AppHarness& harness) {
  harness.app->answerLaunch(kSetupRequest);
  // On the first call the window may take a moment to appear. On a later one, an open window ends
  // the wait at once.
  waitUntil([&] { return harness.app->setup()->window(); }, "the setup window");
  return harness.app->setup()->window();
}

QWidget* openTheMenuByAPlainLaunch(AppHarness& harness) {
  harness.app->answerLaunch(kOpenRequest);
  return harness.app->menuWindow();
}

TEST(OrvaneAppTest, ShowingAnOpenWindowAgainRestoresItFromMinimisedAndFrontsIt) {
  struct Case {
    const char* name;
    bool tray;
    // True when the window is opened from the tray's popup, which must then be gone after the
    // second opening.
    bool fromPopup;
    QWidget* (*open)(AppHarness&);
  };
  const Case cases[] = {
      {"Settings… in the menu", true, true, openSettingsFromTheMenu},
      {"a launch asking for setup", true, false, openSetupByALaunch},
      {"a plain launch without a tray", false, false, openTheMenuByAPlainLaunch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness(true, c.tray);
    ASSERT_TRUE(waitUntil([&] { return harness.app->model().hasRefreshed(); }, "the first scan"));
    QWidget* window = c.open(harness);
    // Maximised first and then minimised, so that restoring has to bring back the maximised state.
    // A plain return to normal size would fail the check below.
    window->showMaximized();
    window->showMinimized();
    // The window system may carry this out later, so the test waits: opening again too early would
    // prove nothing about restoring.
    ASSERT_TRUE(waitUntil([&] { return window->isMinimized(); }, "the window to minimise"));

    EXPECT_EQ(c.open(harness), window);
    EXPECT_FALSE(window->isMinimized());
    // The popup goes as the window opened from it comes forward.
    if (c.fromPopup) {
      EXPECT_FALSE(harness.app->menuWindow()->isVisible());
    }
    EXPECT_TRUE(window->isMaximized());
    EXPECT_TRUE(window->isVisible());
    // Becoming the active window can also take effect after the call returns, so it is waited for.
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window; },
                          "the window to take the keyboard"));
  }
}

TEST(OrvaneAppTest, OnASmallScreenEveryWindowOpensWithinIt) {
  struct Case {
    const char* name;
    bool tray;
    QWidget* (*open)(AppHarness&);
  };
  const Case cases[] = {
      {"Settings… in the menu", true, openSettingsFromTheMenu},
      {"a launch asking for setup", true, openSetupByALaunch},
      {"the menu without a tray", false, openTheMenuByAPlainLaunch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness(true, c.tray);
    ASSERT_TRUE(waitUntil([&] { return harness.app->model().hasRefreshed(); }, "the first scan"));
    // Twice: opened anew after the user closed it, it lies within the screen again.
    for (int opening = 1; opening <= 2; ++opening) {
      SCOPED_TRACE(opening);
      QWidget* window = c.open(harness);
      ASSERT_TRUE(window->isVisible());
      // The size is settled by the layout, so measuring before that could pass or fail by chance.
      testing::waitUntilIdle("the window to lay out");
      testing::expectWithinItsScreen(*window);
      window->close();
      // A window that is deleted on closing is gone before the second round, which then really
      // opens a new one.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

TEST(OrvaneAppTest, APlainLaunchShowsTheMenuOrItsWindow) {
  for (const bool tray : {true, false}) {
    SCOPED_TRACE(tray ? "beside a tray" : "without a tray");
    AppHarness harness(true, tray);
    MenuWindow* menu = harness.app->menuWindow();
    // Without a tray the menu is visible from the start, so it is hidden first. Otherwise the
    // check after the launch would hold even if the launch did nothing.
    menu->hide();
    harness.app->answerLaunch(kOpenRequest);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->isStandalone(), !tray);
    // A plain launch must not create the setup object, which comes into being when setup is asked
    // for.
    EXPECT_EQ(harness.app->setup(), nullptr);
  }
}

}  // namespace
}  // namespace orvane
