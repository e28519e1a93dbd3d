#pragma once
#include "engine/core/Math.h"

namespace eng {

// A component that follows a pointer pressed on it (sliders, scroll areas, game code that
// drags). Positions are screen pixels from the top-left. Mixed into a Component.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(Vec2 /*screen*/) {}
  // Once the pointer has moved further than a tap allows.
  virtual void OnBeginDrag(Vec2 /*screen*/) {}
  virtual void OnDrag(Vec2 /*screen*/, Vec2 /*delta*/) {}
  virtual void OnEndDrag(Vec2 /*screen*/) {}
  virtual void OnPointerUp(Vec2 /*screen*/) {}
};

}  // namespace eng
