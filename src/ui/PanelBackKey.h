#pragma once
#include "engine/scene/Component.h"

class PanelBase;

// Escape on desktop and the back key on Android close the topmost open panel, through its
// OnClickClose, when that panel has a close button; a panel without one (the win screen,
// whose choices must be made) ignores the key.
class PanelBackKey : public eng::Component {
 public:
  ENG_COMPONENT("PanelBackKey")
  void Update(float dt) override;

  // A shown, tappable button of the panel bound to the panel's own OnClickClose.
  static bool HasCloseButton(const PanelBase& panel);
};
