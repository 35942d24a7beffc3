// A refresh asking its cleanup lists side by side, against the real engine:
// the result is the one of lists asked one after another.

#include <gtest/gtest.h>

#include <QMap>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "app/core/engine_client/engine_client.h"
#include "app/core/engine_client/qt_process_launcher.h"
#include "app/core/engine_client/shutdown_launcher.h"
#include "app/core/scan/workspace_refresh.h"
#include "tests/app/core/git_world.h"
#include "tests/app/core/patience.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

using testing::GitWorld;

// Starts children through the application's own launchers, and on the way
// makes the cleanup list asked through `failing` read a configuration the
// engine refuses, throws the number `throws` names for a list asked through
// that path, and holds every list back until `together` lists are starting,
// which only lists asked side by side can reach.
class ListLauncher : public ProcessLauncher {
 public:
  std::unique_ptr<ChildProcess> launch(const ProcessRequest& request) override {
    ProcessRequest sent = request;
    if (sent.arguments.value(0) == "cleanup-list") {
      meet();
      const QString path = sent.arguments.value(3);
      if (throws.contains(path)) throw throws.value(path);
      if (path == failing) sent.arguments[2] = refusedConfiguration;
    }
    return inner_->launch(sent);
  }

  QString failing;
  QString refusedConfiguration;
  QMap<QString, int> throws;
  int together = 1;
  bool metApart = false;  // a list gave up waiting for the others

 private:
  void meet() {
    std::unique_lock<std::mutex> guard(lock_);
    ++arrived_;
    arrival_.notify_all();
    if (!arrival_.wait_for(guard, testing::patience(), [&] { return arrived_ >= together; })) {
      metApart = true;
    }
  }

  std::shared_ptr<ProcessLauncher> inner_ =
      std::make_shared<ShutdownLauncher>(std::make_shared<QtProcessLauncher>());
  std::mutex lock_;
  std::condition_variable arrival_;
  int arrived_ = 0;
};

// Repositories of their own bare remotes, each offering its branch "done"
// (merged and pushed, checked out nowhere); "b" also its clean linked worktree.
struct Workspace {
  Workspace() {
    for (const QString name : {"a", "b", "c", "d", "e", "f"}) {
      const QString clone = world.makeClone(world.makeBare("remotes/" + name + ".git"), "work/" + name);
      world.git(clone, {"push", "-q", "origin", "main:done"});
      world.git(clone, {"branch", "-q", "--track", "done", "origin/done"});
      repositories.insert(name, clone);
    }
    world.git(repositories["b"], {"worktree", "add", "-q", "-b", "topic", world.path("work/b-topic")});
    world.git(world.path("work/b-topic"), {"push", "-q", "-u", "origin", "topic"});
    world.folder.write("app/refused.json", "{\"unknown_key\":1}");
    configuration = Configuration({world.path("work")}, {}, 60);
    SafetySettings off;
    off.cleanup = CleanupPolicy::Off;
    configuration.repoSafety.insert(repositories["d"], off);
    world.save(configuration);
  }

  /// A client whose lists run `concurrent` at once, the list of "c" failing.
  EngineClient client(int concurrent, const std::shared_ptr<ListLauncher>& launcher) const {
    launcher->failing = repositories["c"];
    launcher->refusedConfiguration = world.path("app/refused.json");
    launcher->together = concurrent > 1 ? 2 : 1;
    EngineClient client = world.client();
    client.launcher = launcher;
    client.concurrentLists = concurrent;
    return client;
  }

  GitWorld world;
  QMap<QString, QString> repositories;
  Configuration configuration;
};

TEST(ConcurrentCleanupListsTest, SideBySideListsGiveTheResultOfListsInTurn) {
  const Workspace workspace;
  const auto inTurn = std::make_shared<ListLauncher>();
  const WorkspaceRefresh expected = workspace.client(1, inTurn).refresh(workspace.configuration);

  // What lists in turn give: candidates in report order, "c" failing, none of "d".
  QStringList offered;
  for (const CleanupCandidate& candidate : expected.candidates) {
    offered << candidate.path + " " + candidate.branch;
  }
  const auto& repository = workspace.repositories;
  EXPECT_EQ(offered, QStringList({repository["a"] + " done", repository["b"] + " done",
                                  workspace.world.path("work/b-topic") + " topic",
                                  repository["e"] + " done", repository["f"] + " done"}));
  ASSERT_EQ(expected.actionErrors.keys(), QStringList({branchKey(repository["c"], "done")}));
  EXPECT_TRUE(expected.actionErrors.first().contains("unknown_key"))
      << expected.actionErrors.first().toStdString();

  for (const int concurrent : {4, 8, 100}) {
    const auto sideBySide = std::make_shared<ListLauncher>();
    const WorkspaceRefresh refresh =
        workspace.client(concurrent, sideBySide).refresh(workspace.configuration);
    EXPECT_FALSE(sideBySide->metApart) << concurrent << ": the lists never ran side by side";
    EXPECT_EQ(refresh.candidates, expected.candidates) << concurrent;
    EXPECT_EQ(refresh.actionErrors, expected.actionErrors) << concurrent;
    EXPECT_EQ(refresh.report, expected.report) << concurrent;
  }
}

TEST(ConcurrentCleanupListsTest, AnErrorOutsideTheStandardOnesEscapesTheFirstInReportOrder) {
  const Workspace workspace;
  for (const int concurrent : {1, 4}) {
    const auto launcher = std::make_shared<ListLauncher>();
    const EngineClient client = workspace.client(concurrent, launcher);
    launcher->throws = {{workspace.repositories["b"], 2}, {workspace.repositories["f"], 6}};
    try {
      client.refresh(workspace.configuration);
      ADD_FAILURE() << concurrent << ": the refresh succeeded";
    } catch (int thrown) {
      EXPECT_EQ(thrown, 2) << concurrent;
    }
  }
}

}  // namespace
}  // namespace orvane
