#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

class Node;
class Scene;
class Button;
class PointerHandler;
class Component;

// Whether the screen point (pixels from the top-left) lies in the node's rect.
bool ContainsScreenPoint(const Scene& scene, const Node& node, Vec2 screen);
// The top-most shown node under the point whose Image takes taps (raycast on), in drawing
// order: later siblings and children cover earlier ones. nullptr when none.
Node* RaycastTop(const Scene& scene, Vec2 screen);
// The nearest Button at or above the node; nullptr when none.
Button* FindButton(Node* node);
// The nearest pointer handler (slider, scroll area, drag code) at or above the node.
PointerHandler* FindPointerHandler(Node* node, Component** owner = nullptr);
// A screen point (pixels from the top-left) on the plane of the UI root `canvas`, in the
// canvas's own coordinates; without a canvas, in canvas (world) units.
Vec2 ScreenToUiPlane(const Scene& scene, const Node* canvas, Vec2 screen);
// A point on that plane in the node's own coordinates (origin at its pivot, y up), where
// its LocalRect can be tested.
Vec2 UiPlaneToLocal(const Node* canvas, const Node& node, Vec2 onPlane);
// The first node of that name at or below `from`, depth first; nullptr when none.
Node* FindNodeNamed(Node* from, std::string_view name);
// The node's rect on screen as the bounding box of its corners: x, y from the top-left.
Rect ScreenRect(const Scene& scene, const Node& node);

}  // namespace eng
