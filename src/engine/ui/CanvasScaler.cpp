#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

namespace eng {

namespace {
const Registrar<CanvasScaler> registrar([](auto& type) {
  type.Field("referenceResolution", &CanvasScaler::referenceResolution).Field("match", &CanvasScaler::match);
});
}  // namespace

float CanvasScale(float screenW, float screenH, Vec2 reference, float match) {
  // The logs and divisions below need positive sizes; 1 also keeps Apply's division by the scale
  // valid.
  if (screenW <= 0 || screenH <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  const float m = std::clamp(match, 0.0f, 1.0f);
  const float logW = std::log2(screenW / reference.x);
  const float logH = std::log2(screenH / reference.y);
  // For a 1536x1366 screen and a 768x1366 reference the logs are 1 and 0, so match 0.5 gives
  // 2^0.5, about 1.41.
  return std::exp2(Lerp(logW, logH, m));
}

float TemplateCanvasScale(std::string_view path, float screenW, float screenH) {
  // The parse the scene is then built from.
  const std::shared_ptr<const nlohmann::json> tree = ParsedTemplate(path);
  if (!tree) return 0.0f;
  float scale = 0.0f;
  // In file order, which is the order they wake in: the last one's scale is the one left.
  std::vector<const nlohmann::json*> nodes{tree.get()};
  while (!nodes.empty()) {
    const nlohmann::json& node = *nodes.back();
    nodes.pop_back();
    if (!node.is_object()) continue;
    if (auto components = node.find("components"); components != node.end() && components->is_array())
      for (const nlohmann::json& c : *components) {
        // Read without value(), which throws on a type that is not a text: building the tree
        // names that fault.
        if (!c.is_object()) continue;
        const auto type = c.find("type");
        if (type == c.end() || !type->is_string() ||
            type->get_ref<const std::string&>() != CanvasScaler::kTypeName)
          continue;
        // Fields left out keep the component's defaults, as building the tree would.
        const CanvasScaler defaults;
        Vec2 reference = defaults.referenceResolution;
        float match = defaults.match;
        if (auto r = c.find("referenceResolution");
            r != c.end() && r->is_array() && r->size() == 2 && (*r)[0].is_number() && (*r)[1].is_number())
          reference = {(*r)[0].get<float>(), (*r)[1].get<float>()};
        if (auto m = c.find("match"); m != c.end() && m->is_number()) match = m->get<float>();
        scale = CanvasScale(screenW, screenH, reference, match);
      }
    if (auto children = node.find("children"); children != node.end() && children->is_array())
      for (auto it = children->rbegin(); it != children->rend(); ++it) nodes.push_back(&*it);
  }
  return scale;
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
