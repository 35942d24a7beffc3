// Which folders a watched folder's walk reaches, against what the engine's
// own search finds in the same tree.

#include "app/core/discovery/walk_reach.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "app/core/configuration/file_system_path.h"
#include "app/core/discovery/discovery_cancellation.h"
#include "app/core/discovery/discovery_event.h"
#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

TEST(WalkReachTest, AFolderIsReachedWhereTheEnginesSearchFindsIt) {
  testing::GitWorld world;
  const QStringList places{"ws/a",           "ws/1/2/3/4/5/six", "ws/1/2/3/4/5/6/seven",
                           "ws/.hidden/h",   "ws/x/node_modules/n", "ws/x/build/b",
                           "ws/x/Pods/p",    "ws/x/vendored/v",  "elsewhere/e"};
  for (const QString& place : places) world.makeRepo(place);
  QFile::link(world.path("elsewhere"), world.path("ws/linked"));  // the walk follows no link
  const QString watched = world.path("ws");

  QSet<QString> found;
  DiscoveryCancellation cancellation;
  world.client().discover({watched}, cancellation, [&](const DiscoveryEvent& event) {
    if (event.repository) found.insert(FileSystemPath::canonical(event.repository->path));
  });
  ASSERT_FALSE(found.isEmpty()) << "the engine found nothing";
  for (const QString& place : places + QStringList{"ws/linked/e"}) {
    const QString path = world.path(place);
    EXPECT_EQ(walkReaches(watched, path), found.contains(FileSystemPath::canonical(path)))
        << place.toStdString();
  }
  // A watched folder spelled otherwise reaches the same, and reaches itself.
  EXPECT_TRUE(walkReaches(watched + "/", world.path("ws/a/")));
  EXPECT_TRUE(walkReaches(watched, watched));
  EXPECT_TRUE(walkReaches(world.path("ws/linked"), world.path("elsewhere/e")));
  EXPECT_FALSE(walkReaches(world.path("ws/a"), watched));
  EXPECT_FALSE(walkReaches(world.path("ws/a"), world.path("ws/ab")));
  EXPECT_TRUE(anyWalkReaches({world.path("elsewhere"), watched}, world.path("ws/x/vendored/v")));
  EXPECT_FALSE(anyWalkReaches({}, world.path("ws/a")));
  // All that a folder's own walk reaches: only from that folder itself.
  EXPECT_TRUE(walkCovers(watched, world.path("ws/./")));
  EXPECT_TRUE(walkCovers(world.path("ws/linked"), world.path("elsewhere")));
  EXPECT_FALSE(walkCovers(watched, world.path("ws/x")));
  EXPECT_FALSE(walkCovers(world.path("ws/x"), watched));
}

TEST(WalkReachTest, TheLibraryOfTheHomeIsNeverReached) {
  const QString home = QDir::homePath();
  EXPECT_FALSE(walkReaches(home, home + "/Library/project"));
  EXPECT_FALSE(walkReaches(home, home + "/Library"));
  // Only that one folder: a watched folder inside it is walked like any other.
  EXPECT_TRUE(walkReaches(home + "/Library", home + "/Library/Library/project"));
}

}  // namespace
}  // namespace orvane
