#pragma once

#include <string>

#include "engine/anim/AnimationPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "puzzle/WaterType.h"

// The picture of one water unit: a slot of a glass, or a pooled move element that carries a
// unit outside its glass (lifted or flying).
class Element : public eng::Component {
 public:
  static constexpr const char* kBounceClip = "Element_ani";

  ENG_COMPONENT("Element")
  void Awake() override;
  void Dump(nlohmann::json& out) const override;

  // Shows colour scrType in the player's current cup skin.
  void Refresh(WaterType scrType);
  // Draws the current colour again, so a new cup skin shows.
  void RefreshImage();
  // The short bounce of a unit settling into its slot.
  void PlayAnim();

  // Both on the element's own node when the template names none.
  eng::Ref<eng::AnimationPlayer> m_Animation;
  eng::Ref<eng::Image> image;
  WaterType curType = WaterType::Empty;
};
