#include "ui/PanelBase.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Registry.h"
#include "ui/UIManager.h"

namespace {
const bool registered = [] {
  eng::Registry::Get().Register<PanelBase>("PanelBase").Handler("OnClickClose", &PanelBase::OnClickClose);
  return true;
}();
}  // namespace

void PanelBase::Init(const std::vector<std::any>& openArgs) { args = openArgs; }

void PanelBase::OnClickClose() { Close(); }

void PanelBase::Close() {
  if (UIManager* ui = UIManager::Instance()) ui->ClosePanel(PanelName());
}

void PanelBase::Dump(nlohmann::json& out) const {
  out["skinPathBase"] = skinPathBase;
  out["isOpen"] = inTable_;
  out["args"] = args.size();
}
