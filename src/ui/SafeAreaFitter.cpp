/*
 * Shifts or shrinks its node by the notch height, at once if Start finds the height known,
 * otherwise when the SetNotchHeight event arrives. Both paths end in ResetPos, which isSetPos
 * limits to one application.
 */
#include "ui/SafeAreaFitter.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "services/PlatformUtil.h"

namespace {
const eng::Registrar<SafeAreaFitter> registrar([](auto& type) {
  type.Field("posType", &SafeAreaFitter::posType);
});

float CurrentNotchHeight() {
  const PlatformUtil* platform = PlatformUtil::Existing();
  return platform ? platform->notchHeight : -1.0f;
}
}  // namespace

void SafeAreaFitter::Start() {
  notchHeightListener.reset();
  isSetPos = false;
  const float height = CurrentNotchHeight();
  if (height != -1.0f) {
    ResetPos(height);
    return;
  }
  // The listener stays registered after the event has come; OnDestroy removes it, since its lambda
  // holds this object's pointer.
  notchHeightListener = EventListener([this](const EventParam& param) { OnSetNotchHeight(param); });
  EventManager::StartListening(EventEnum::SetNotchHeight, *notchHeightListener);
}

void SafeAreaFitter::OnSetNotchHeight(const EventParam& /*param*/) { ResetPos(CurrentNotchHeight()); }

void SafeAreaFitter::OnDestroy() {
  if (!notchHeightListener) return;
  EventManager::StopListening(EventEnum::SetNotchHeight, *notchHeightListener);
  notchHeightListener.reset();
}

void SafeAreaFitter::ResetPos(float height) {
  if (isSetPos) return;
  // Set before the zero check, so a reported height of 0 also counts as applied and later heights
  // are ignored.
  isSetPos = true;
  if (height == 0.0f) return;
  eng::Node* node = GetNode();
  switch (posType) {
    case UiPosType::TopLeft:
    case UiPosType::Top:
    case UiPosType::TopRight:
      node->localPosition.y -= height;
      break;
    case UiPosType::BottomLeft:
    case UiPosType::Bottom:
    case UiPosType::BottomRight:
      node->localPosition.y += height;
      break;
    case UiPosType::Panel:
      // The top edge comes down and the bottom edge goes up by the height: the rect loses
      // twice the height, and its pivot moves with the edges as they move round it.
      node->size.y -= 2.0f * height;
      // With height 50, a pivot at 0 moves up 50, one at 1 moves down 50, and one at 0.5 stays
      // put.
      node->localPosition.y += height * (1.0f - 2.0f * node->pivot.y);
      break;
  }
}

void SafeAreaFitter::Dump(nlohmann::json& out) const {
  out["posType"] = static_cast<int>(posType);
  out["isSetPos"] = isSetPos;
  out["waiting"] = notchHeightListener.has_value();
}
