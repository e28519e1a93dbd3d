#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace eng {
class Node;
}
class PanelBase;

// Closes its panel when the player touches outside the panel's content area (`touchBg`),
// through the panel's own OnClickClose. Checks every frame: a touch that has just begun (even
// one that ended in the same frame), and the primary pointer while it is held, so a finger
// that slides out closes too. The touch that opened the panel does not close it.
class TouchCloseLayer : public eng::Component {
 public:
  ENG_COMPONENT("TouchCloseLayer")
  void Update(float dt) override;
  void Dump(nlohmann::json& out) const override;

  // The UI root, the scene object named "Canvas", found on first use.
  eng::Node* UICanvas();

  eng::Ref<eng::Node> touchBg;
  eng::Ref<PanelBase> panelBase;
  eng::Ref<eng::Node> m_canvas;
  // The scene object named "Main Camera"; the UI is drawn straight to the screen, so it
  // only marks that a camera is there.
  eng::Ref<eng::Node> uiCamera;

 private:
  void TestPoint(eng::Vec2 screen);
};
