#pragma once

namespace eng {

// Frame time. A long frame is clamped for animation so a stall does not make things jump;
// the unclamped duration is kept for timers that count real time.
class Clock {
 public:
  static constexpr float kMaxAnimationStep = 0.1f;

  // `idle`: the share of `dt` that a window slept through with nothing moving. It is left out
  // of the animation step (the routines and tweens waiting through it are credited by the
  // scene) but counts as time, unclamped: nothing moved for it to make jump.
  void Advance(float dt, float idle = 0.0f) {
    if (idle < 0.0f) idle = 0.0f;
    if (idle > dt) idle = dt;
    unscaledDeltaTime = dt;
    const float busy = dt - idle;
    deltaTime = busy > maxAnimationStep ? maxAnimationStep : busy;
    time += static_cast<double>(deltaTime) + idle;
    realTime += dt;
    ++frameCount;
  }

  float deltaTime = 0.0f;          // the frame's duration, clamped
  float unscaledDeltaTime = 0.0f;  // the frame's real duration
  double time = 0.0;               // sum of clamped frame durations
  double realTime = 0.0;           // time since start
  long long frameCount = 0;
  float maxAnimationStep = kMaxAnimationStep;  // tests that step in big frames raise it
};

}  // namespace eng
