#pragma once
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {

// Fits the UI's reference resolution to the screen: the scale is a blend, in log space, of
// the width ratio and the height ratio by `match` (0 = width only, 1 = height only). It
// sets the scene's canvas scale and sizes its node to the screen in canvas units, so
// stretched children fill the screen.
class CanvasScaler : public Component {
 public:
  ENG_COMPONENT("CanvasScaler")
  void Awake() override { Apply(); }
  void Update(float) override { Apply(); }
  void Dump(nlohmann::json& out) const override;

  // Recomputes now (after a change of `match` or of the screen size).
  void Apply();

  Vec2 referenceResolution{768.0f, 1366.0f};
  float match = 0.0f;
};

float CanvasScale(float screenW, float screenH, Vec2 reference, float match);

// The canvas scale a template's tree sets on a screen of that size as it wakes, read from the
// file before the tree is built (templates placed in it not read): for its pictures to be
// decoded at that density ahead. 0 when the file has no CanvasScaler or cannot be read.
float TemplateCanvasScale(std::string_view path, float screenW, float screenH);

}  // namespace eng
