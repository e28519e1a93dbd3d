#pragma once
#include <functional>

#include "engine/scene/Action.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerHandler.h"

namespace eng {

// A horizontal value from 0 to 1 set by pressing or dragging along its rect. The optional
// fill is stretched to the value and the optional handle placed at it.
class Slider : public Component, public PointerHandler {
 public:
  ENG_COMPONENT("Slider")
  void Awake() override { UpdateVisuals(); }
  void Dump(nlohmann::json& out) const override;

  float Value() const { return value; }
  // Clamps to 0..1; the change handlers run only when the value changes.
  void SetValue(float v);
  // Sets without running the change handlers (a panel showing a stored setting).
  void SetValueWithoutNotify(float v);

  void OnPointerDown(Vec2 screen) override { SetFromScreen(screen); }
  void OnDrag(Vec2 screen, Vec2) override { SetFromScreen(screen); }

  float value = 0.0f;
  FloatAction onValueChanged;
  std::function<void(float)> onChanged;
  Ref<Node> fillRect;
  Ref<Node> handleRect;

 private:
  void SetFromScreen(Vec2 screen);
  void UpdateVisuals();
};

}  // namespace eng
