#pragma once

#include <thread>

namespace eng {

// Where a helper thread may run while the thread that made it is busy: any CPU that thread
// may use but the one it is on. Linux puts a thread made in a process's first milliseconds
// on its maker's CPU (the new process looks idle to the scheduler) and leaves the two taking
// turns there for many milliseconds while other CPUs idle, so a start that hands work to a
// helper gets it back later instead of sooner. Empty (nothing changes) where the process may
// use one CPU only or the system cannot say.
class ThreadPlacement {
 public:
  // Read on the busy thread.
  static ThreadPlacement AwayFromCaller();
  // Every CPU the process may use (its main thread's), whichever thread asks: undoes
  // AwayFromCaller once the busy part is over.
  static ThreadPlacement Anywhere();

  bool Empty() const { return !set_; }
  // The CPUs the placement allows; 0 when empty.
  int Count() const;
  // Moves the thread at once. Either side may call it, while the thread has not ended: the
  // handle of one that has (not yet joined) moves the caller instead.
  void Apply(std::thread& thread) const;
  void ApplyToThisThread() const;

 private:
  bool set_ = false;
  // A cpu_set_t's bits, kept as plain words so the header needs no system one.
  unsigned long bits_[16] = {};
};

}  // namespace eng
