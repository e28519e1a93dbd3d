#pragma once

#include "engine/render/FramePacer.h"

namespace eng {

class Scene;

// What the window's loop needs of the machine: SDL's clock and waits in the game, a fake
// clock in tests.
class LoopPlatform {
 public:
  virtual ~LoopPlatform() = default;
  // A steady clock, in seconds.
  virtual double Now() = 0;
  // Waits whatever arrives: the pacing between frames.
  virtual void Sleep(double seconds) = 0;
  // Waits until input arrives (or WakeMainLoop is called) or the time is up.
  virtual void WaitForInput(double seconds) = 0;
};

// The timing of a window's frames. A frame that drew something is followed by the pacer's
// wait (the display's rate); one that drew nothing, in a scene that needs no frame for a
// while (Scene::IdleFor), by a sleep that input ends early, so an idle window costs next to
// nothing and still answers a tap at once. Headless runs step a fixed time and use none of it.
class WindowLoop {
 public:
  // An idle window still wakes this often, for hooks that watch the clock without saying so.
  static constexpr double kMaxIdle = 1.0;

  WindowLoop(LoopPlatform& platform, FramePacer& pacer) : platform_(platform), pacer_(pacer) {}

  // The next frame's length (since the last one began) and the share of it slept idle.
  struct FrameTime {
    float dt = 0.0f;
    float idle = 0.0f;
  };
  FrameTime BeginFrame();
  // After the frame: paces, or sleeps while the scene is idle.
  void AfterFrame(const Scene& scene, bool presented);

  long long IdleWaits() const { return idleWaits_; }

 private:
  LoopPlatform& platform_;
  FramePacer& pacer_;
  double frameStart_ = -1.0;
  double idle_ = 0.0;
  long long idleWaits_ = 0;
};

}  // namespace eng
