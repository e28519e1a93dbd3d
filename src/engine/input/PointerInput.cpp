/*
 * Turns the pointer events queued for a frame into taps, drags and polled state. Process drains
 * the queue through Handle, which remembers the component found under a press and sends the later
 * moves and the release to that one, wherever the pointer has gone since. A release that never
 * became a drag goes to Tap, which casts again at the release point and clicks the button there.
 * The Input functions at the end read the flags that Process leaves behind.
 */
#include "engine/input/PointerInput.h"

#include <cmath>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/TextInput.h"

namespace eng {

PointerInput& PointerInput::Get() {
  static PointerInput input;
  return input;
}

void PointerInput::Reset() {
  queue_.clear();
  held_ = pressedThisFrame_ = releasedThisFrame_ = dragging_ = releaseMove_ = false;
  target_.Reset();
  lastTapHit_.Reset();
  lastTapClicked_ = false;
  shield_.Reset();
  pressShielded_ = false;
}

// A press and its release handled in one batch leave both frame flags set while Held is already
// false again.
void PointerInput::Process(Scene& scene) {
  pressedThisFrame_ = false;
  releasedThisFrame_ = false;
  // Handlers may push more (a test tapping from a button): those wait for the next frame.
  working_.swap(queue_);
  queue_.clear();
  for (const PointerEvent& e : working_) Handle(scene, e);
  working_.clear();
}

// The hit is recorded even when no button runs. Both results are stored before Click, so the click
// handler already sees them and a Reset made from it is not overwritten.
bool PointerInput::Tap(Scene& scene, Vec2 screen) {
  Node* hit = RaycastTop(scene, screen);
  lastTapHit_ = hit;
  lastTapClicked_ = false;
  Button* button = FindButton(hit);
  if (!button || !button->interactable || !button->enabled) return false;
  lastTapClicked_ = true;
  button->Click();
  return true;
}

void PointerInput::Handle(Scene& scene, const PointerEvent& e) {
  const Vec2 delta = e.screen - position_;
  position_ = e.screen;
  auto handler = [this]() -> PointerHandler* {
    Component* c = target_.Get();
    return c ? dynamic_cast<PointerHandler*>(c) : nullptr;
  };
  switch (e.action) {
    case PointerAction::Press: {
      held_ = true;
      pressedThisFrame_ = true;
      dragging_ = false;
      pressPos_ = e.screen;
      Component* owner = nullptr;
      Node* hit = RaycastTop(scene, e.screen);
      pressShielded_ = false;
      // A hit on a descendant of the shield counts too, hence the walk up the parents.
      if (const Node* shield = shield_.Get(); shield && !shield->IsDestroying())
        for (const Node* n = hit; n; n = n->Parent())
          if (n == shield) pressShielded_ = true;
      FindPointerHandler(hit, &owner);
      target_ = owner;
      TextInput::OnAnyPress(owner);
      if (PointerHandler* h = handler()) h->OnPointerDown(e.screen);
      break;
    }
    case PointerAction::Move: {
      if (!held_) break;
      const Vec2 d = e.screen - pressPos_;
      Vec2 step = delta;
      // Pressed at x 100 and moved to 108, the distance 8 starts nothing; moved on to 115, the
      // drag begins with a step of 15, not 7.
      if (!dragging_ && std::hypot(d.x, d.y) > kTapSlop) {
        dragging_ = true;
        // The first drag step covers the whole way from the press, so the slop is not lost.
        step = d;
        if (PointerHandler* h = handler()) h->OnBeginDrag(pressPos_);
      }
      if (dragging_)
        if (PointerHandler* h = handler()) h->OnDrag(e.screen, step);
      break;
    }
    case PointerAction::Release: {
      // A release without a press, as after a Reset in mid-press, is ignored.
      if (!held_) break;
      // A release away from the last move is a move first.
      if (delta.x != 0.0f || delta.y != 0.0f) {
        // The top of Handle has already advanced position_, so the old one is put back; otherwise
        // the nested move would compute a delta of zero.
        position_ = e.screen - delta;
        releaseMove_ = true;
        Handle(scene, {PointerAction::Move, e.screen});
        releaseMove_ = false;
      }
      held_ = false;
      releasedThisFrame_ = true;
      const Vec2 d = e.screen - pressPos_;
      PointerHandler* h = handler();
      if (dragging_) {
        if (h) h->OnEndDrag(e.screen);
      } else if (std::hypot(d.x, d.y) <= kTapSlop) {
        Tap(scene, e.screen);
      }
      // Looked up again rather than reusing h, since the drag's end or the click may have emptied
      // target_, for instance through Reset.
      if (PointerHandler* after = handler()) after->OnPointerUp(e.screen);
      dragging_ = false;
      target_.Reset();
      break;
    }
  }
}

namespace Input {
namespace {
bool Seen() { return !PointerInput::Get().PressShielded(); }
}  // namespace
int TouchCount() { return PointerInput::Get().Held() && Seen() ? 1 : 0; }
bool TouchBegan() { return PointerInput::Get().PressedThisFrame() && Seen(); }
bool GetMouseButtonDown(int button) {
  return button == 0 && PointerInput::Get().PressedThisFrame() && Seen();
}
bool GetMouseButton(int button) { return button == 0 && PointerInput::Get().Held() && Seen(); }
bool GetMouseButtonUp(int button) { return button == 0 && PointerInput::Get().ReleasedThisFrame() && Seen(); }
// Unlike the other polls, the position is not held back by the shield.
Vec2 MousePosition() { return PointerInput::Get().Position(); }
}  // namespace Input

}  // namespace eng
