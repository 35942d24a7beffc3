/*
 * Takes the action lock in a temporary folder, tries for it a second time while it is held, and
 * checks the lock file at each stage.
 */
#include "engine/action_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/engine/git_fixture.h"

namespace orvane::engine {
namespace {

// lstat() does not follow links, so a dangling link at this path counts as existing too.
bool exists(const std::string& file) {
  struct stat info {};
  return ::lstat(file.c_str(), &info) == 0;
}

TEST(ActionLockTest, IsExclusiveEmptyPrivateAndRemovedOnRelease) {
  testing::TempFolder temp;
  const std::string file = temp.path() + "/orvane-action.lock";
  {
    // Lives until the block closes; its destruction is the release that the last check relies on.
    auto lock = ActionLock::acquire(temp.path());
    ASSERT_TRUE(lock.ok()) << lock.error().message;
    EXPECT_EQ(lock->path(), file);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);

    auto second = ActionLock::acquire(temp.path());
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().message,
              "repository action already running (or stale " + file + "): open " + file + ": file exists");
    EXPECT_TRUE(exists(file)) << "a refused lock must not remove the holder's file";
  }
  EXPECT_FALSE(exists(file));
}

}  // namespace
}  // namespace orvane::engine
