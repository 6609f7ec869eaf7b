#include "host/shell/task_pool.h"

namespace tvk {

TaskPool::TaskPool(unsigned threads, unsigned max_threads) : max_threads_(max_threads) {
  std::lock_guard guard(lock_);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
  std::deque<std::function<void()>> dropped;
  std::vector<std::thread> threads;
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
    dropped.swap(queue_);
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (auto& t : threads) t.join();
}

void TaskPool::run(std::function<void()> task) {
  {
    std::lock_guard guard(lock_);
    if (stopping_) return;
    queue_.push_back(std::move(task));
    // Queued tasks beyond the idle workers would wait for a busy one to finish.
    if (queue_.size() > idle_ && threads_.size() < max_threads_) threads_.emplace_back([this] { work(); });
  }
  wake_.notify_one();
}

bool TaskPool::stop(std::chrono::milliseconds grace) {
  std::deque<std::function<void()>> dropped;
  std::unique_lock guard(lock_);
  stopping_ = true;
  dropped.swap(queue_);
  wake_.notify_all();
  bool ended = ended_.wait_for(guard, grace, [this] { return running_ == 0; });
  guard.unlock();
  return ended;  // the dropped tasks go here, outside the lock
}

unsigned TaskPool::threads() const {
  std::lock_guard guard(lock_);
  return static_cast<unsigned>(threads_.size());
}

void TaskPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock guard(lock_);
      ++idle_;
      wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
      --idle_;
      if (stopping_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
    }
    task();
    task = nullptr;  // what the task holds goes before it counts as ended
    std::lock_guard guard(lock_);
    if (--running_ == 0) ended_.notify_all();
  }
}

}  // namespace tvk
