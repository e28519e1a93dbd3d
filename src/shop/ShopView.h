#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

namespace eng {
class Node;
}

// One page of the shop: a list that scrolls vertically inside its visible area, glides on
// after a quick release and bounces back when pulled past an end. The shop frame hands it
// the drags it decides are vertical.
//
// Pointer positions are taken with y upwards (screen height minus the screen pixel row), so a
// finger moving up moves the list up; one pixel of finger movement is one local unit.
class ShopView : public eng::Component {
 public:
  // How long a bounce back to an end takes, and a fling's glide.
  static constexpr float kBounceTime = 0.2f;
  static constexpr float kFlingTime = 0.5f;

  void Update(float dt) override;
  void Dump(nlohmann::json& out) const override;

  // True when the drag starts inside the list's visible area (the list then takes it).
  bool OnBeginDrag(eng::Vec2 screen);
  void OnDrag(eng::Vec2 screen);
  void OnEndDrag(eng::Vec2 screen);
  // A touch inside the visible area stops a glide where it is.
  void OnTouchBegin(eng::Vec2 screen);
  void StopTweenAnim();

  // The list's position: the y of scrollRoot.
  float ScrollY() const;
  // A layer of the page that must be answered first (a confirmation) is open: nothing
  // behind it, the strip included, takes the pointer.
  virtual bool ModalShown() const { return false; }

  float dragOffset = 100.0f;
  float contentHeight = 0.0f;
  bool canMove = false;
  eng::Ref<eng::Node> scrollRoot;
  eng::Ref<eng::Node> scrollContent;
  eng::Vec3 beginDragTouchPos{};
  eng::Vec3 beginDragViewPos{};
  float minDragPosY = 0.0f;
  float maxDragPosY = 0.0f;
  float lastDragPosY = 0.0f;
  float lastDragTime = 0.0f;
  eng::TweenHandle tweenAnim;

 protected:
  // The per-frame touch check: a touch beginning (or the mouse held) inside the list stops
  // a glide. Pages with per-frame work of their own replace it.
  void TouchCheck();
  // The visible area's size, in its own units.
  eng::Vec2 VisibleSize() const;
  // Sets the limits for a list of this height, raised to the visible height when shorter,
  // and shows the list's top.
  void SetContentHeight(float height);
  bool InVisibleArea(eng::Vec2 screen) const;

 public:
  // The fields every page binds from its template.
  template <class T>
  static void BindViewFieldsFor(eng::Registry::Builder<T>& b) {
    b.template Field<eng::Ref<eng::Node>>("scrollRoot", &T::scrollRoot)
        .template Field<eng::Ref<eng::Node>>("scrollContent", &T::scrollContent)
        .template Field<float>("dragOffset", &T::dragOffset);
  }
};

// Pointer position with y upwards, z 0, as the shop's drag arithmetic uses it.
eng::Vec3 ShopPointer(eng::Vec2 screen);
