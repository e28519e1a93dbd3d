/*
 * Turns a screen position into a value from 0 to 1 across the node's width and moves the fill and
 * handle anchors to it. SetFromScreen goes through SetValue, which runs the handlers on a change;
 * SetValueWithoutNotify skips them.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {
const Registrar<Slider> registrar([](auto& type) {
  type.Field("value", &Slider::value)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect);
});
}  // namespace

void Slider::SetValueWithoutNotify(float v) {
  value = std::clamp(v, 0.0f, 1.0f);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  const float before = value;
  SetValueWithoutNotify(v);
  // Compared after clamping: at 1, a drag to 1.2 is 1 again and runs no handler.
  if (value == before) return;
  onValueChanged.Invoke(value);
  if (onChanged) onChanged(value);
}

void Slider::SetFromScreen(Vec2 screen) {
  Node* node = GetNode();
  Scene* scene = node ? node->GetScene() : nullptr;
  if (!scene) return;
  const Vec2 local = node->WorldToLocal(scene->ScreenToWorld(screen));
  const Rect r = node->LocalRect();
  if (r.w <= 0.0f) return;
  // For a rect from x = -50, 200 wide, local x 100 gives 150 / 200 = 0.75.
  SetValue((local.x - r.x) / r.w);
}

void Slider::UpdateVisuals() {
  if (Node* fill = fillRect.Get()) {
    fill->anchorMin.x = 0.0f;
    fill->anchorMax.x = value;
  }
  if (Node* handle = handleRect.Get()) handle->anchorMin.x = handle->anchorMax.x = value;
}

void Slider::Dump(nlohmann::json& out) const { out["value"] = value; }

}  // namespace eng
