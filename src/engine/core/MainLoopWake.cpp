/*
 * Holds one waker callback in an atomic pointer, so one thread can call it while another swaps it.
 */
#include "engine/core/MainLoopWake.h"

#include <atomic>

namespace eng {
namespace {
std::atomic<void (*)()> g_waker{nullptr};
}

void WakeMainLoop() {
  if (void (*waker)() = g_waker.load(std::memory_order_acquire)) waker();
}

void SetMainLoopWaker(void (*waker)()) { g_waker.store(waker, std::memory_order_release); }

}  // namespace eng
