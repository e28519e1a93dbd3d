#include "ui/TouchCloseLayer.h"

#include <nlohmann/json.hpp>

#include "engine/input/PointerInput.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/HitTest.h"
#include "ui/PanelBase.h"

namespace {
const eng::Registrar<TouchCloseLayer> registrar([](auto& type) {
  type.Field("touchBg", &TouchCloseLayer::touchBg).Field("panelBase", &TouchCloseLayer::panelBase);
});
}  // namespace

eng::Node* TouchCloseLayer::UICanvas() {
  if (!m_canvas)
    if (eng::Scene* scene = GetNode()->GetScene()) {
      m_canvas = eng::FindNodeNamed(scene->Root(), "Canvas");
      uiCamera = eng::FindNodeNamed(scene->Root(), "Main Camera");
    }
  return m_canvas.Get();
}

void TouchCloseLayer::Update(float /*dt*/) {
  // A touch begun this frame counts even when it has ended in the same frame (a quick click).
  if (eng::Input::TouchBegan() || eng::Input::GetMouseButton(0)) TestPoint(eng::Input::MousePosition());
}

void TouchCloseLayer::TestPoint(eng::Vec2 screen) {
  const eng::Node* bg = touchBg.Get();
  PanelBase* panel = panelBase.Get();
  eng::Scene* scene = GetNode()->GetScene();
  if (!bg || !scene) return;
  // Once closed, a panel's own close work (stored settings) must not run again for the same
  // touch or for a later frame before it is gone.
  if (!panel || !panel->IsOpen()) return;
  // Nor does the touch that opened it close it again.
  if (panel->JustOpened()) return;
  const eng::Node* canvas = UICanvas();
  const eng::Vec2 onPlane = eng::ScreenToUiPlane(*scene, canvas, screen);
  const eng::Vec2 local = eng::UiPlaneToLocal(canvas, *bg, onPlane);
  if (!bg->LocalRect().Contains(local)) panel->OnClickClose();
}

void TouchCloseLayer::Dump(nlohmann::json& out) const {
  out["touchBg"] = touchBg ? nlohmann::json(touchBg->Name()) : nlohmann::json(nullptr);
}
