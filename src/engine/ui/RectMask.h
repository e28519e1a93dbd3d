#pragma once
#include "engine/scene/Component.h"

namespace eng {

// Clips its node's children to the node's rect on screen, for drawing and for taps: what
// has scrolled out of a list's visible area is neither seen nor tapped. Masks inside masks
// clip to the overlap. The rect is taken upright (its screen bounding box).
class RectMask : public Component {
 public:
  std::string_view TypeName() const override { return "RectMask"; }
};

}  // namespace eng
