#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "host/shell/task_pool.h"

namespace tvk {
namespace {

using namespace std::chrono_literals;

TEST(TaskPool, ATaskRunsWhileEveryStartingWorkerIsHeldByASlowOne) {
  TaskPool pool(4, 16);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  for (int i = 0; i < 4; ++i) pool.run([released] { released.wait(); });
  std::promise<void> quick;
  pool.run([&quick] { quick.set_value(); });
  // Bounded only so that a pool that never grows fails instead of hanging.
  EXPECT_EQ(quick.get_future().wait_for(60s), std::future_status::ready);
  EXPECT_GE(pool.threads(), 5u);
  release.set_value();
}

TEST(TaskPool, GrowsNoFurtherThanItsBound) {
  TaskPool pool(1, 3);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  for (int i = 0; i < 10; ++i) pool.run([released] { released.wait(); });
  EXPECT_EQ(pool.threads(), 3u);
  release.set_value();
}

}  // namespace
}  // namespace tvk
