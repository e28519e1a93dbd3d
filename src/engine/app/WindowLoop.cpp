#include "engine/app/WindowLoop.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace eng {

WindowLoop::FrameTime WindowLoop::BeginFrame() {
  const double now = platform_.Now();
  FrameTime t;
  if (frameStart_ >= 0.0) {
    t.dt = static_cast<float>(now - frameStart_);
    t.idle = static_cast<float>(std::min(idle_, now - frameStart_));
  }
  frameStart_ = now;
  idle_ = 0.0;
  return t;
}

void WindowLoop::AfterFrame(const Scene& scene, bool presented) {
  const double now = platform_.Now();
  // Only after a frame that drew nothing: a hook that moves something every frame without
  // saying so shows in what is drawn.
  const double idleFor = presented ? 0.0 : scene.IdleFor(kMaxIdle);
  if (idleFor <= pacer_.Period()) {
    const double wait = pacer_.AfterFrame(presented, now);
    if (wait > 0.0) platform_.Sleep(wait);
    return;
  }
  ++idleWaits_;
  platform_.WaitForInput(idleFor);
  // Input ends the sleep, but a stream of it (the pointer moving over nothing) must not run
  // frames faster than the display shows them.
  const double soonest = frameStart_ + pacer_.Period();
  if (const double woke = platform_.Now(); woke < soonest) platform_.Sleep(soonest - woke);
  idle_ = platform_.Now() - now;
}

}  // namespace eng
