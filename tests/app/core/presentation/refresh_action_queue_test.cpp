/*
 * Exercises the queue that holds back a user's action while a refresh runs. Between begin and
 * finish a submitted action is kept instead of run, and finish runs it; outside a refresh, submit
 * runs it at once. Each test records what ran in a list, so both the order and the moment of a run
 * can be checked.
 */
#include "app/core/presentation/refresh_action_queue.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(RefreshActionQueueTest, RunsAtOnceWhenIdle) {
  RefreshActionQueue queue;
  QStringList ran;
  queue.submit([&] { ran.append("now"); });
  EXPECT_EQ(ran, QStringList{"now"});
  queue.finish();  // idle: nothing kept, nothing runs
  EXPECT_EQ(ran, QStringList{"now"});
}

// A second begin does not nest, so one finish ends the refresh. submit tells whether the action
// was taken, and the first one wins over later ones.
TEST(RefreshActionQueueTest, KeepsOnlyTheFirstActionOfARefresh) {
  RefreshActionQueue queue;
  QStringList ran;
  queue.begin();
  queue.begin();
  EXPECT_TRUE(queue.submit([&] { ran.append("first"); }));
  EXPECT_FALSE(queue.submit([&] { ran.append("second"); }));
  EXPECT_FALSE(queue.submit([&] { ran.append("third"); }));
  EXPECT_TRUE(ran.isEmpty());
  queue.finish();
  EXPECT_EQ(ran, QStringList{"first"});
  // The slot was emptied by the first finish, so this one must not run "first" again.
  queue.finish();
  queue.submit([&] { ran.append("after"); });
  EXPECT_EQ(ran, (QStringList{"first", "after"}));
}

TEST(RefreshActionQueueTest, KeptActionRunsWithTheQueueIdle) {
  RefreshActionQueue queue;
  QStringList ran;
  queue.begin();
  // finish has to turn idle and empty its slot before calling this action. Otherwise "nested"
  // would not run at once, or the refresh begun here and its kept action would be lost when finish
  // returns.
  queue.submit([&] {
    ran.append("kept");
    queue.submit([&] { ran.append("nested"); });
    queue.begin();  // the kept action starts the next refresh
    queue.submit([&] { ran.append("next refresh"); });
  });
  queue.finish();
  EXPECT_EQ(ran, (QStringList{"kept", "nested"}));
  queue.finish();
  EXPECT_EQ(ran, (QStringList{"kept", "nested", "next refresh"}));
}

TEST(RefreshActionQueueTest, TellsWhetherItHoldsAnActionAndDropsAWithdrawnOne) {
  RefreshActionQueue queue;
  QStringList ran;
  EXPECT_FALSE(queue.isRefreshing());
  queue.begin();
  EXPECT_TRUE(queue.isRefreshing());
  EXPECT_FALSE(queue.isHolding());
  queue.submit([&] { ran.append("withdrawn"); });
  EXPECT_TRUE(queue.isHolding());
  queue.withdraw();
  EXPECT_FALSE(queue.isHolding());
  // The slot is free again for the next click of the same refresh.
  queue.submit([&] { ran.append("next"); });
  queue.finish();
  EXPECT_EQ(ran, QStringList{"next"});
  EXPECT_FALSE(queue.isRefreshing());
  EXPECT_FALSE(queue.isHolding());
}

}  // namespace
}  // namespace orvane
