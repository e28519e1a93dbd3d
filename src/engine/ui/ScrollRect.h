#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerHandler.h"

namespace eng {

// A scroll area: dragging moves `content` inside this node's rect along the enabled axes,
// a released drag glides on and slows down, and the content's ends never come inside the
// area's edges (content smaller than the area stays at its top or left).
class ScrollRect : public Component, public PointerHandler {
 public:
  ENG_COMPONENT("ScrollRect")
  void Update(float dt) override;
  void Dump(nlohmann::json& out) const override;

  void OnPointerDown(Vec2) override;
  void OnBeginDrag(Vec2) override;
  void OnDrag(Vec2 screen, Vec2 delta) override;
  void OnEndDrag(Vec2) override { dragging_ = false; }

  // Moves the content by a canvas-unit offset (this node's axes), then clamps it.
  void ScrollBy(Vec2 offset);
  // Puts the content back inside the ends; returns the correction applied.
  Vec2 Clamp();
  Vec2 Velocity() const { return velocity_; }
  // Ends a glide, so that content placed from code stays where it was put.
  void StopMovement() { velocity_ = {}; }
  bool IsDragging() const { return dragging_; }

  Ref<Node> content;
  bool vertical = true;
  bool horizontal = false;
  bool inertia = true;
  // The share of the speed kept after one second of gliding.
  float decelerationRate = 0.135f;

 private:
  // The content's bounds in this node's local coordinates.
  Rect ContentBounds() const;
  void MoveContent(Vec2 localOffset);

  Vec2 velocity_{};
  Vec2 dragThisFrame_{};
  bool dragging_ = false;
};

}  // namespace eng
