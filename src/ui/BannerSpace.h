#pragma once
#include "engine/scene/Component.h"

// Keeps a full-screen panel's lower controls clear of the ad banner at the bottom of the
// screen, so that a tap meant for the game never lands on the ad. When the panel opens while
// banners may show (no ticket running), a bottom-anchored element goes up by the banner's
// height and a stretched one loses that much at its bottom edge. Applied once in the
// element's life: the panel is built anew at every opening.
class BannerSpace : public eng::Component {
 public:
  ENG_COMPONENT("BannerSpace")
  void Start() override;
  void Dump(nlohmann::json& out) const override;

  // The banner's height in canvas units on this screen.
  static float BannerHeight();

  // The height given to the banner; 0 while none (no banner may show).
  float applied = 0.0f;
};
