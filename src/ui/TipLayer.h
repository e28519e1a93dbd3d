#pragma once
#include "engine/anim/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace eng {
class Text;
}

// A short message at the root of the tip template: it leaves one second after its first frame.
class TipLayer : public eng::Component {
 public:
  static constexpr float kShowSeconds = 1.0f;

  ENG_COMPONENT("TipLayer")
  void Start() override;

  eng::Ref<eng::Text> tip;
  // Set before its first frame: the tip stays until it is taken away (a lasting problem).
  bool stays = false;

 private:
  eng::Routine CloseLater();
};
