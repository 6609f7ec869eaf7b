// Worker threads for the commands that may wait (dialogs, network, window building).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tvk {

class Tasks {
 public:
  virtual ~Tasks() = default;
  virtual void run(std::function<void()> task) = 0;
};

class TaskPool final : public Tasks {
 public:
  explicit TaskPool(unsigned threads);
  ~TaskPool() override;  // waits for running tasks; queued ones are dropped
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void run(std::function<void()> task) override;

 private:
  void work();

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tvk
