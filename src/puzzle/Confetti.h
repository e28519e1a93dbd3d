#pragma once

#include "engine/scene/Component.h"

// The burst of a completed glass: every child piece flies up and out from the glass and fades.
// The glass destroys the effect after its 2 s; the pieces' tweens end with it.
class Confetti : public eng::Component {
 public:
  ENG_COMPONENT("Confetti")
  void Start() override;

  float seconds = 1.2f;
  float spread = 150.0f;
  float rise = 260.0f;
};
