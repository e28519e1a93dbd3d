#pragma once

namespace eng {

// Ends a window loop's wait for input early: work queued from another thread (an SDK's
// callback) is then taken on at once instead of at the next due time. Safe from any
// thread; does nothing unless the application installed a waker (a window does).
void WakeMainLoop();
// The application's waker, or none. `waker` must be safe from any thread.
void SetMainLoopWaker(void (*waker)());

}  // namespace eng
