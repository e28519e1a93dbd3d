#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace eng {
class Node;
}  // namespace eng

// The light behind a glass that has just become full of one colour: rays that open, turn a
// little and fade, under the confetti. Short, and it takes no taps, so play goes straight on.
// The glass removes it with the confetti.
class FinishGlow : public eng::Component {
 public:
  ENG_COMPONENT("FinishGlow")
  void Start() override;

  // Set in the template.
  eng::Ref<eng::Node> glow;
  float seconds = 0.7f;
  float peakAlpha = 0.95f;
  float turnDegrees = 40.0f;
};
