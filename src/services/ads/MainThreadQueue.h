#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace ads {

// The one way work from another thread reaches the game: posted from any thread, run on the
// main loop by Drain, in the order posted.
class MainThreadQueue {
 public:
  void Post(std::function<void()> action);
  // Runs what was posted before the call; what those actions post waits for the next drain.
  // Returns how many actions ran.
  size_t Drain();
  size_t Pending() const;
  // Drops what is waiting, unrun (at quit).
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  // Swapped with pending_ on each drain, so the buffers keep their capacity and an idle
  // frame allocates nothing.
  std::vector<std::function<void()>> running_;
};

}  // namespace ads
