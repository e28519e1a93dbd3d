#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {
const Registrar<CanvasScaler> registrar([](auto& type) {
  type.Field("referenceResolution", &CanvasScaler::referenceResolution).Field("match", &CanvasScaler::match);
});
}  // namespace

float CanvasScale(float screenW, float screenH, Vec2 reference, float match) {
  if (screenW <= 0 || screenH <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  const float m = std::clamp(match, 0.0f, 1.0f);
  const float logW = std::log2(screenW / reference.x);
  const float logH = std::log2(screenH / reference.y);
  return std::exp2(Lerp(logW, logH, m));
}

void CanvasScaler::Apply() {
  Node* node = GetNode();
  Scene* scene = node ? node->GetScene() : nullptr;
  if (!scene || !enabled) return;
  ScreenInfo& screen = scene->Screen();
  const float scale = CanvasScale(static_cast<float>(screen.width), static_cast<float>(screen.height),
                                  referenceResolution, match);
  screen.canvasScale = scale;
  // Pictures loaded from here on are held at the density this screen shows them at.
  if (TextureCache* cache = TextureCache::Current()) cache->SetScreenDensity(scale);
  node->anchorMin = node->anchorMax = {0.5f, 0.5f};
  node->size = {static_cast<float>(screen.width) / scale, static_cast<float>(screen.height) / scale};
}

void CanvasScaler::Dump(nlohmann::json& out) const {
  out["referenceResolution"] = {referenceResolution.x, referenceResolution.y};
  out["match"] = match;
}

}  // namespace eng
