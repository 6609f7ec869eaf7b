// Worker threads for the commands that may take long (network, files, window building).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "host/shell/platform.h"

namespace tvk {

// Starts with `threads` workers and adds one whenever a task arrives while every worker is busy,
// up to `max_threads`: slow tasks of one kind never keep the others waiting.
class TaskPool final : public Tasks {
 public:
  TaskPool(unsigned threads, unsigned max_threads);
  ~TaskPool() override;  // waits for running tasks; queued ones are dropped
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void run(std::function<void()> task) override;
  unsigned threads() const;
  // Drops the queued tasks and takes no more; waits up to `grace` for the running ones to end.
  // True once none runs: what they used may go then.
  bool stop(std::chrono::milliseconds grace);

 private:
  void work();

  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  unsigned idle_ = 0;
  unsigned running_ = 0;
  std::condition_variable ended_;
  unsigned max_threads_;
  std::vector<std::thread> threads_;
};

}  // namespace tvk
