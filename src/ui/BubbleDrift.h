#pragma once
#include <vector>

#include "engine/scene/Component.h"

// Moves every child upwards through its node's rect, swaying left and right, and brings each
// back in at the bottom once it has left at the top: the bubbles of the animated background.
// Each child has its own pace and phase from its place in the list, so the motion never
// lines up.
class BubbleDrift : public eng::Component {
 public:
  ENG_COMPONENT("BubbleDrift")
  void Start() override;
  void Update(float dt) override;

  // Units per second upwards, for a child of average pace.
  float speed = 60.0f;
  // Largest sideways offset, in units.
  float sway = 16.0f;

 private:
  std::vector<float> baseX_;
  float time_ = 0.0f;
};
