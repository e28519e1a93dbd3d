#pragma once
#include <nlohmann/json.hpp>

namespace eng {

class Scene;
class Node;

// The subtree as the automation `dump` shows it: each node
// {"name", "active" (shown in the tree), "rect": [x, y, w, h] (screen pixels from the
// top-left), "text" and "image" where it has them, "components": [{"type", ...}],
// "children": [...]}.
nlohmann::ordered_json DumpNode(const Scene& scene, const Node& node);

}  // namespace eng
