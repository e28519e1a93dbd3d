#pragma once
#include <optional>

#include "app/EventManager.h"
#include "engine/scene/Component.h"

// The kind of element a SafeAreaFitter moves: top ones go down by the notch height, bottom
// ones go up, a stretched panel loses that much at its top and at its bottom.
enum class UiPosType : int {
  TopLeft = 0,
  Top = 1,
  TopRight = 2,
  BottomLeft = 3,
  Bottom = 4,
  BottomRight = 5,
  Panel = 6,
};

// Keeps a UI element clear of the screen's notch. The height comes from the device bridge
// (PlatformUtil::notchHeight, -1 until reported); it is applied once in the element's life.
class SafeAreaFitter : public eng::Component {
 public:
  ENG_COMPONENT("SafeAreaFitter")
  void Start() override;
  void OnDestroy() override;
  void Dump(nlohmann::json& out) const override;

  void ResetPos(float height);
  void OnSetNotchHeight(const EventParam& param);

  UiPosType posType = UiPosType::Top;
  bool isSetPos = false;
  std::optional<EventListener> notchHeightListener;
};
