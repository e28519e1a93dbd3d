#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace eng {

class Node;

// One step of a tween: a value change over a duration, a wait, or a code step.
struct TweenStep {
  float duration = 0.0f;
  Ease ease = Ease::Default;
  std::function<void()> begin;       // captures the start value when the step begins
  std::function<void(float)> apply;  // eased progress 0..1
  std::function<void()> call;        // code step (runs when reached)
};

// Describes a tween before it plays: a sequence of steps, loops and a completion callback.
// Start values are captured when each step begins, not when the tween is described.
class TweenSpec {
 public:
  // World position of the node's pivot.
  static TweenSpec Move(Node* node, Vec3 world, float duration);
  static TweenSpec MoveX(Node* node, float worldX, float duration);
  static TweenSpec MoveY(Node* node, float worldY, float duration);
  static TweenSpec LocalMove(Node* node, Vec3 local, float duration);
  static TweenSpec LocalMoveX(Node* node, float x, float duration);
  static TweenSpec LocalMoveY(Node* node, float y, float duration);
  static TweenSpec Scale(Node* node, Vec3 scale, float duration);
  static TweenSpec Alpha(Node* node, float alpha, float duration);
  static TweenSpec Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                         float duration);
  static TweenSpec Interval(float duration);
  static TweenSpec Call(std::function<void()> code);

  // Sets the ease of every value step described so far.
  TweenSpec& SetEase(Ease ease);
  // Appends another spec's steps: they run after the steps described so far.
  TweenSpec& Append(TweenSpec next);
  TweenSpec& AppendInterval(float duration) { return Append(Interval(duration)); }
  TweenSpec& AppendCallback(std::function<void()> code) { return Append(Call(std::move(code))); }
  // Waits before the first step, once (not again on each loop).
  TweenSpec& SetDelay(float seconds);
  // -1 repeats without end; n plays n times in all. Each pass restarts from the values
  // captured when the steps first began.
  TweenSpec& SetLoops(int loops);
  TweenSpec& OnComplete(std::function<void()> code);

  // The delay plus one pass of the steps.
  float Duration() const;
  static TweenSpec FromStep(TweenStep step);

 private:
  friend class TweenSystem;
  std::vector<TweenStep> steps_;
  float delay_ = 0.0f;
  int loops_ = 1;
  std::function<void()> onComplete_;
};

// Names a playing tween; reads as not active once it has ended or been killed.
struct TweenHandle {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  bool IsSet() const { return index != UINT32_MAX; }
};

// Runs every tween once per frame. Each tween belongs to a node: when the node is gone
// the tween ends without calling back.
class TweenSystem {
 public:
  TweenHandle Play(Node* owner, TweenSpec spec);
  void Step(float dt);

  bool IsActive(TweenHandle h) const;
  void Kill(TweenHandle h);  // no completion callback
  void Pause(TweenHandle h);
  void Resume(TweenHandle h);
  // Ends every tween owned by the node (and, with recursive, by its subtree).
  void KillAllOf(const Node* owner, bool recursive = false);
  size_t ActiveCount() const;
  // Seconds until the next step would change something: 0 while a tween moves, the rest of
  // a delay or of a plain wait in a sequence otherwise, a very large number when none plays.
  double NextDue() const;
  // Time a window slept through with nothing moving: taken off the delays and plain waits
  // the tweens stood in, so a tween started afterwards does not jump by it.
  void PassIdle(float seconds);

 private:
  struct Entry {
    TweenSpec spec;
    Ref<Node> owner;
    uint32_t generation = 0;
    bool alive = false;
    bool recycled = true;
    uint64_t bornInStep = 0;
    bool paused = false;
    bool stepBegun = false;
    size_t stepIndex = 0;
    float stepElapsed = 0.0f;
    float delayLeft = 0.0f;
    bool firstPass = true;
    int loopsLeft = 1;
  };
  // Advances one tween; returns true when it has completed.
  bool Advance(Entry& e, float dt);
  void Recycle(Entry& e, size_t index);
  Entry* Lookup(TweenHandle h);
  const Entry* Lookup(TweenHandle h) const;

  // Entries keep their address while callbacks start new tweens during a step.
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<uint32_t> free_;
  // A tween played while step N runs has bornInStep N and first moves in step N + 1.
  uint64_t stepCount_ = 0;
};

}  // namespace eng
