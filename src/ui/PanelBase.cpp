/*
 * Default panel behaviour: OnClickClose runs Close, which passes the panel's name to one callback
 * shared by all panels.
 */
#include "ui/PanelBase.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace {
const eng::Registrar<PanelBase> registrar([](auto& type) {
  type.Handler("OnClickClose", &PanelBase::OnClickClose);
});
}  // namespace

void PanelBase::Init(const std::vector<std::any>& openArgs) { args = openArgs; }

void PanelBase::OnClickClose() { Close(); }

bool PanelBase::JustOpened() const {
  const eng::Scene* scene = GetNode()->GetScene();
  // Opened in frame 10, this holds in frames 10 and 11 and fails from 12.
  return scene && scene->GetClock().frameCount <= openedFrame_ + 1;
}

void PanelBase::Close() {
  if (const auto& request = CloseRequest()) request(PanelName());
}

// The static is built on first call, so it exists however early a caller sets it.
std::function<void(const std::string&)>& PanelBase::CloseRequest() {
  static std::function<void(const std::string&)> request;
  return request;
}

void PanelBase::Dump(nlohmann::json& out) const {
  out["skinPathBase"] = skinPathBase;
  out["isOpen"] = inTable_;
  out["args"] = args.size();
}
