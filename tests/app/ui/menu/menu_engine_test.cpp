// The menu over the built engine and real repositories.

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/ui/menu/action_confirmation.h"
#include "app/ui/menu/menu_content.h"
#include "app/ui/menu/repository_row.h"
#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using testing::visibleChild;
using testing::visibleText;

// The push really runs: the click on the row asks for it, the typed name confirms it, and git then
// reads the remote itself, so the result does not rest on what the menu says.
TEST(MenuEngineTest, ASeparateGitFolderShowsItsCountsAtItsWorkFolderAndIsPushedFromTheMenu) {
  testing::GitWorld world;
  testing::ModelHarness harness;  // the agreement, the resources and the presenter
  const QString remote = world.makeBare("remote.git");
  world.makeClone(remote, "seed");
  // `git init --separate-git-dir` as cloned: ".git" is a file naming the git folder.
  const QString work = world.path("work/project");
  // The clone below runs in this folder, so it must exist first. It lies outside "work", the
  // folder that is watched, so the scan has to recognise the project by its ".git" file.
  QDir().mkpath(world.path("gitdirs"));
  world.git(world.path("gitdirs"), {"clone", "-q", "--separate-git-dir",
                                    world.path("gitdirs/project.git"), remote, work});
  // This commit is not on the remote yet, which gives the row its count of one.
  world.commitFile(work, "notes.txt", "Add notes");
  // Production, so the push waits for its confirmation with the typed name.
  world.save(Configuration({world.path("work")}, {work}, 60));
  const std::unique_ptr<AppModel> model = testing::modelOver(world, harness);
  MenuContent menu(*model, *model->updater(), MenuEnvironment{[](const QString&) {}, [] {}, [] {}},
                   std::nullopt, std::nullopt);
  menu.show();

  auto* row = visibleChild<RepositoryRow>(&menu, "repositoryRow");
  ASSERT_NE(row, nullptr) << "no row for " << work.toStdString();
  EXPECT_EQ(visibleText(*row, "name"), "project");
  EXPECT_EQ(visibleText(*row, "path"), work);
  EXPECT_EQ(visibleText(*row, "counts"), "1 \u2191");
  EXPECT_EQ(visibleText(*row, "production"), "PRODUCTION");
  EXPECT_EQ(visibleText(*row, "error"), "<none>");

  row->findChild<QAbstractButton*>("rowButton")->click();
  auto* confirmation = visibleChild<ActionConfirmation>(&menu, "actionConfirmation");
  ASSERT_NE(confirmation, nullptr) << "no confirmation of the push";
  EXPECT_EQ(confirmation->prompt().verb, "push");
  EXPECT_EQ(confirmation->prompt().repository.path, work);
  // The name must be typed before the button is clicked, because a production repository is pushed
  // only after that confirmation.
  QTest::keyClicks(confirmation->findChild<QLineEdit*>("typedName"), "project");
  confirmation->findChild<QPushButton*>("confirm")->click();
  // Busy covers the push and the rescan after it, so the counts below come from the new scan.
  ASSERT_TRUE(testing::waitUntil([&] { return !model->isBusy(); }, "the push and its rescan"));
  EXPECT_TRUE(model->actionErrors().isEmpty());
  EXPECT_EQ(model->errorMessage(), std::nullopt);
  EXPECT_EQ(world.git(remote, {"log", "-1", "--format=%s", "main"}), "Add notes");
  EXPECT_EQ(model->totalCommits(), 0);
  // Looked up again, since the rescan may have replaced the row that the old pointer refers to.
  row = visibleChild<RepositoryRow>(&menu, "repositoryRow");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(visibleText(*row, "counts"), "<none>");
}

}  // namespace
}  // namespace orvane
