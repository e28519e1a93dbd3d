#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace eng {

class Scene;
class Component;
class Node;

enum class PointerAction { Press, Move, Release };

struct PointerEvent {
  PointerAction action;
  Vec2 screen;  // pixels from the top-left
};

// The one pointer (mouse or first finger). Events are queued as they arrive, from SDL or
// from automation, and handled together in the input phase of the next frame: a press and
// release close together is a tap on the top-most button; a press that moves further is a
// drag for the pointer handler under the press.
class PointerInput {
 public:
  // A press and release this far apart (screen pixels) still count as a tap.
  static constexpr float kTapSlop = 12.0f;

  static PointerInput& Get();

  void Push(PointerAction action, Vec2 screen) { queue_.push_back({action, screen}); }
  // The input phase: handles the queued events in order and updates the polled state.
  void Process(Scene& scene);
  // Forgets the queue, the press and the polled state (a new scene, a test).
  void Reset();

  // Polled state for the frame.
  bool Held() const { return held_; }
  bool PressedThisFrame() const { return pressedThisFrame_; }
  bool ReleasedThisFrame() const { return releasedThisFrame_; }
  Vec2 Position() const { return position_; }
  // True while the move that a release away from the last position makes first is being
  // handled: drag code that measures the speed at release can tell it from a real move.
  bool InReleaseMove() const { return releaseMove_; }

  // The node the last tap reached (the top-most raycast target), for automation answers.
  Node* LastTapHit() const { return lastTapHit_.Get(); }
  bool LastTapClicked() const { return lastTapClicked_; }

  // A tap at once, outside the queue: hit test and button dispatch. True when a button ran.
  bool Tap(Scene& scene, Vec2 screen);

  // A node drawn over everything (a full-screen ad), or none. A press that lands on it is
  // kept from the code that polls (Input::TouchBegan, GetMouseButton, ...) until the next
  // press, even after the node is gone: a tap that dismisses it reaches nothing beneath.
  void SetPollShield(Node* node) { shield_ = node; }
  // The press now held (or just ended) landed on the shield.
  bool PressShielded() const { return pressShielded_; }

 private:
  void Handle(Scene& scene, const PointerEvent& e);

  std::vector<PointerEvent> queue_;
  std::vector<PointerEvent> working_;
  bool held_ = false;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  bool dragging_ = false;
  bool releaseMove_ = false;
  Vec2 position_{};
  Vec2 pressPos_{};
  Ref<Component> target_;
  Ref<Node> lastTapHit_;
  bool lastTapClicked_ = false;
  Ref<Node> shield_;
  bool pressShielded_ = false;
};

// Unity-style polling for code that asks instead of being told.
namespace Input {
int TouchCount();
bool TouchBegan();
bool GetMouseButtonDown(int button);
bool GetMouseButton(int button);
bool GetMouseButtonUp(int button);
Vec2 MousePosition();
}  // namespace Input

}  // namespace eng
