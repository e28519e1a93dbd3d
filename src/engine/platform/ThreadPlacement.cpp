/*
 * Builds sets of CPUs and applies them to threads through Linux affinity calls; on other platforms
 * placements are default-made and applying them does nothing. A placement gets its bits and set_
 * only after a usable answer from the kernel, and the other methods check set_ first, so a failed
 * query leaves threads where they were.
 */
#include "engine/platform/ThreadPlacement.h"

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#endif

#include <cstring>

namespace eng {

#ifdef __linux__
static_assert(sizeof(cpu_set_t) <= sizeof(unsigned long[16]));

namespace {

// The calling thread's CPUs.
bool ThreadCpus(cpu_set_t& set) {
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0;
}

// The process's: its main thread's, as a helper asking for them may be kept off some.
bool ProcessCpus(cpu_set_t& set) {
  CPU_ZERO(&set);
  // This call takes a thread id, and on Linux the main thread's id equals the process id; 0 would
  // mean the caller.
  return sched_getaffinity(getpid(), sizeof set, &set) == 0;
}

}  // namespace

ThreadPlacement ThreadPlacement::AwayFromCaller() {
  ThreadPlacement p;
  cpu_set_t set;
  const int here = sched_getcpu();
  // With CPUs {2, 5} and the caller on 2, the result is {5}. With {2} alone nothing would remain,
  // so the placement stays unset.
  if (!ThreadCpus(set) || here < 0 || !CPU_ISSET(here, &set) || CPU_COUNT(&set) < 2) return p;
  CPU_CLR(here, &set);
  std::memcpy(p.bits_, &set, sizeof set);
  p.set_ = true;
  return p;
}

ThreadPlacement ThreadPlacement::Anywhere() {
  ThreadPlacement p;
  cpu_set_t set;
  if (!ProcessCpus(set)) return p;
  std::memcpy(p.bits_, &set, sizeof set);
  p.set_ = true;
  return p;
}

int ThreadPlacement::Count() const {
  if (!set_) return 0;
  cpu_set_t set;
  std::memcpy(&set, bits_, sizeof set);
  return CPU_COUNT(&set);
}

void ThreadPlacement::Apply(std::thread& thread) const {
  if (!set_ || !thread.joinable()) return;
  cpu_set_t set;
  std::memcpy(&set, bits_, sizeof set);
  // A refusal leaves the thread where the scheduler put it: slower, never wrong.
  pthread_setaffinity_np(thread.native_handle(), sizeof set, &set);
}

void ThreadPlacement::ApplyToThisThread() const {
  if (!set_) return;
  cpu_set_t set;
  std::memcpy(&set, bits_, sizeof set);
  sched_setaffinity(0, sizeof set, &set);
}
#else
ThreadPlacement ThreadPlacement::AwayFromCaller() { return {}; }
ThreadPlacement ThreadPlacement::Anywhere() { return {}; }
int ThreadPlacement::Count() const { return 0; }
void ThreadPlacement::Apply(std::thread&) const {}
void ThreadPlacement::ApplyToThisThread() const {}
#endif

}  // namespace eng
