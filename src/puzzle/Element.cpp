#include "puzzle/Element.h"

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationPlayer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "puzzle/GameManager.h"

namespace {
const eng::Registrar<Element> registrar([](auto& type) {
  type.Field("m_Animation", &Element::m_Animation).Field("image", &Element::image);
});
}  // namespace

void Element::Awake() {
  // The template may leave the references out: both live on the element's own node.
  if (!image) image = GetNode()->GetComponent<eng::Image>();
  if (!m_Animation) m_Animation = GetNode()->GetComponent<eng::AnimationPlayer>();
}

void Element::Refresh(WaterType scrType) {
  curType = scrType;
  eng::Image* img = image.Get();
  if (!img) return;
  // Read every time: a skin bought in the shop shows on the next picture drawn.
  GameManager* manager = GameManager::Existing();
  const ElementCfg& skin = manager ? manager->GetCurElementCfg() : ElementCfgRows().front();
  const int shown = manager ? manager->shownColours.Of(scrType) : static_cast<int>(scrType);
  img->SetPicture(ElementPicturePath(skin.name, shown));
}

void Element::RefreshImage() {
  if (curType != WaterType::Empty) Refresh(curType);
}

void Element::PlayAnim() {
  if (eng::AnimationPlayer* player = m_Animation.Get()) player->Play(kBounceClip);
}

void Element::Dump(nlohmann::json& out) const { out["curType"] = static_cast<int>(curType); }
