#include "services/ads/MainThreadQueue.h"

#include "engine/core/MainLoopWake.h"

namespace ads {

void MainThreadQueue::Post(std::function<void()> action) {
  if (!action) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(action));
  }
  // A window asleep with nothing to do takes the work on now, not at its next due time.
  eng::WakeMainLoop();
}

size_t MainThreadQueue::Drain() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_.empty()) return 0;
    // Relies on running_ having been cleared by the last drain, so pending_ comes back empty.
    running_.swap(pending_);
  }
  // Run outside the lock: an action may post again, or take long.
  const size_t count = running_.size();
  for (auto& action : running_) action();
  running_.clear();
  return count;
}

size_t MainThreadQueue::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.size();
}

void MainThreadQueue::Clear() {
  // Destroyed after the lock is released, so a captured object's destructor may call Post without
  // deadlock.
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(pending_);
  }
}

}  // namespace ads
