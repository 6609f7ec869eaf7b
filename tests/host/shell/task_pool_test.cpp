#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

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

// A task held by `released` once it has begun, its start told through `started`.
std::function<void()> held_task(std::promise<void>& started, std::shared_future<void> released) {
  return [&started, released] {
    started.set_value();
    released.wait();
  };
}

TEST(TaskPool, StopDropsTheQueuedTasksAndTakesNoMore) {
  std::atomic<int> ran{0};
  {
    TaskPool pool(1, 1);
    std::promise<void> started, release;
    pool.run(held_task(started, release.get_future().share()));
    started.get_future().wait();
    pool.run([&ran] { ++ran; });  // queued behind the held task
    EXPECT_FALSE(pool.stop(0ms));
    pool.run([&ran] { ++ran; });  // after the stop
    release.set_value();
    EXPECT_TRUE(pool.stop(60s));
  }  // joins every worker
  EXPECT_EQ(ran, 0);
}

TEST(TaskPool, StopWaitsForTheRunningTaskAndWhatItHolds) {
  TaskPool pool(2, 2);
  std::promise<void> started, release;
  auto used = std::make_shared<int>(1);
  std::weak_ptr<int> watch = used;
  std::atomic<bool> done{false};
  pool.run([task = held_task(started, release.get_future().share()), used = std::move(used), &done] {
    task();
    done = true;
  });
  started.get_future().wait();
  EXPECT_FALSE(pool.stop(0ms));
  std::thread releaser([&release] { release.set_value(); });
  // Bounded only so that a pool that never counts its task ended fails instead of hanging.
  EXPECT_TRUE(pool.stop(60s));
  EXPECT_TRUE(done);
  EXPECT_TRUE(watch.expired());
  releaser.join();
}

}  // namespace
}  // namespace tvk
