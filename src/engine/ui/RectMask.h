#pragma once
#include "engine/scene/Component.h"

namespace eng {

// Shows this node's children only inside its rect, and lets taps reach them only there:
// the viewport of a scroll area. The clip is the rect's screen bounds (the rect is meant to
// stand upright), intersected with any mask above it.
class RectMask : public Component {
 public:
  ENG_COMPONENT("RectMask")
};

}  // namespace eng
