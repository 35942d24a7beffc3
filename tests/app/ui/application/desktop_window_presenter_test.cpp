/*
 * Drives the presenter against real Qt widgets. The agreement tests start a model whose acceptance
 * was withdrawn and follow the window from opening through closing and fronting to its deletion.
 * The other tests open folder panels or a folder and record what comes back through the callbacks
 * given to the presenter.
 */
#include "app/ui/application/desktop_window_presenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>

#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using testing::ModelHarness;

TEST(DesktopWindowPresenterTest, KeepsOneAgreementWindowUntilItIsClosed) {
  ModelHarness harness;
  harness.agreement->accepted.reset();
  AppModel& model = harness.start();
  int quits = 0;
  DesktopWindowPresenter presenter([&quits] { ++quits; });

  presenter.openAgreementWindow(model);
  // A QPointer turns null once its widget is destroyed, which lets the end of the test tell a
  // forgotten window from a deleted one.
  QPointer<QWidget> window = presenter.agreementWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "orvane Agreement");
  EXPECT_EQ(window->size(), QSize(640, 560));
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

  // Closed by the user, it is kept and comes back when fronted.
  window->close();
  presenter.frontAgreementWindow();
  EXPECT_EQ(presenter.agreementWindow(), window);
  EXPECT_TRUE(window->isVisible());

  window->findChild<QPushButton*>("quit")->click();
  EXPECT_EQ(quits, 1);

  presenter.closeAgreementWindow();
  EXPECT_EQ(presenter.agreementWindow(), nullptr);
  // Deferred deletions wait for an event loop, and the test does not return to one here, so they
  // are delivered by hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST(DesktopWindowPresenterTest, OnASmallScreenTheAgreementOpensWithinIt) {
  ModelHarness harness;
  harness.agreement->accepted.reset();
  AppModel& model = harness.start();
  DesktopWindowPresenter presenter([] {});
  presenter.openAgreementWindow(model);
  ASSERT_NE(presenter.agreementWindow(), nullptr);
  testing::waitUntilIdle("the window to lay out");
  testing::expectWithinItsScreen(*presenter.agreementWindow());
}

// Skips hidden dialogs, so a panel that has already been answered is not taken for the one opened
// after it.
QFileDialog* openPanel() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* panel = qobject_cast<QFileDialog*>(widget); panel && panel->isVisible()) {
      return panel;
    }
  }
  return nullptr;
}

TEST(DesktopWindowPresenterTest, FolderPanelAnswersOnceWithTheChoiceOrNone) {
  DesktopWindowPresenter presenter([] {});
  const QString folder = QDir::tempPath();
  QList<std::optional<QStringList>> answers;
  auto record = [&answers](std::optional<QStringList> chosen) { answers.append(chosen); };

  presenter.chooseFolders("Choose folders", record);
  QFileDialog* panel = openPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->windowTitle(), "Choose folders");
  EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
  panel->setDirectory(folder);
  panel->selectFile(folder);
  // QFileDialog makes accept() protected while QDialog has it public. The call is virtual, so the
  // file dialog's own version still runs.
  static_cast<QDialog*>(panel)->accept();

  presenter.chooseFolders("Choose folders", record);
  panel = openPanel();
  ASSERT_NE(panel, nullptr);
  panel->reject();

  // One answer per panel: a second call for either would make the count 3. The cancelled panel
  // gives no value, which differs from an empty list.
  ASSERT_EQ(answers.size(), 2);
  EXPECT_EQ(answers[0], QStringList({folder}));
  EXPECT_EQ(answers[1], std::nullopt);
}

TEST(DesktopWindowPresenterTest, OpensAFolderAsALocalFileAddress) {
  QList<QUrl> opened;
  // Receives the address in place of the desktop. The space in the path must arrive encoded, as
  // %20.
  DesktopWindowPresenter presenter([] {}, [&opened](const QUrl& url) {
    opened.append(url);
    return true;
  });
  presenter.openFolder("/home/me/My Projects");
  EXPECT_EQ(opened, QList<QUrl>({QUrl("file:///home/me/My%20Projects")}));
}

}  // namespace
}  // namespace orvane
