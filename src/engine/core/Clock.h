#pragma once

namespace eng {

// Frame time. A long frame is clamped for animation so a stall does not make things jump;
// the unclamped duration is kept for timers that count real time.
class Clock {
 public:
  static constexpr float kMaxAnimationStep = 0.1f;

  void Advance(float dt) {
    unscaledDeltaTime = dt;
    deltaTime = dt > maxAnimationStep ? maxAnimationStep : dt;
    time += deltaTime;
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
