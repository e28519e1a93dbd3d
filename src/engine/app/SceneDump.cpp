/*
 * Turns a scene subtree into ordered JSON by depth-first recursion: a node's own values come
 * first, then its components, then its children, in the order they are assigned. Components and
 * child nodes being destroyed are left out, but the node passed in is not checked.
 */
#include "engine/app/SceneDump.h"

#include <cmath>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {
// Rounded to a tenth of a pixel: enough for a tester, and stable against float noise.
double Tenth(float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; }
}  // namespace

nlohmann::ordered_json DumpNode(const Scene& scene, const Node& node) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["name"] = node.Name();
  out["active"] = node.ActiveInHierarchy();
  const Rect r = ScreenRect(scene, node);
  out["rect"] = {Tenth(r.x), Tenth(r.y), Tenth(r.w), Tenth(r.h)};
  if (const Text* text = node.GetComponent<Text>()) out["text"] = text->GetText();
  if (const Image* image = node.GetComponent<Image>()) out["image"] = image->Picture();
  nlohmann::ordered_json components = nlohmann::ordered_json::array();
  for (const auto& c : node.Components()) {
    if (c->IsDestroying()) continue;
    // A plain json object sorts its keys, so a component's fields follow "type" alphabetically,
    // whatever order Dump wrote them in.
    nlohmann::json fields = nlohmann::json::object();
    c->Dump(fields);
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["type"] = std::string(c->TypeName());
    // A component cannot rename itself through its fields.
    for (auto& [key, value] : fields.items())
      if (key != "type") entry[key] = value;
    components.push_back(std::move(entry));
  }
  // Assigned even when empty, so a reader finds both "components" and "children" as arrays on
  // every node.
  out["components"] = std::move(components);
  nlohmann::ordered_json children = nlohmann::ordered_json::array();
  for (const auto& child : node.Children())
    if (!child->IsDestroying()) children.push_back(DumpNode(scene, *child));
  out["children"] = std::move(children);
  return out;
}

}  // namespace eng
