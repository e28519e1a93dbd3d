/*
 * Finds what lies under a screen point and converts points between the screen, the canvas plane
 * and a node's own axes. RaycastTop walks the tree and gives a node; from there FindButton or
 * FindPointerHandler can climb to the component that reacts, so an icon inside a button still
 * leads to that button.
 */
#include "engine/ui/HitTest.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectMask.h"

namespace eng {

namespace {

Node* RaycastIn(const Scene& scene, Node* node, Vec2 screen) {
  // Returning here drops the whole subtree, since the children are not visited.
  if (!node->ActiveSelf() || node->IsDestroying()) return nullptr;
  // What a mask hides takes no taps either.
  if (const RectMask* mask = node->GetComponent<RectMask>();
      mask && mask->enabled && !ContainsScreenPoint(scene, *node, screen))
    return nullptr;
  const auto& children = node->Children();
  // Children go last to first and before the node itself, the reverse of drawing order, so the
  // first hit is the front one. A child that sticks out of its parent's rect can still be hit
  // unless a mask cuts it off.
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (Node* hit = RaycastIn(scene, it->get(), screen)) return hit;
  const Image* image = node->GetComponent<Image>();
  if (image && image->raycast && image->enabled && ContainsScreenPoint(scene, *node, screen)) return node;
  return nullptr;
}

}  // namespace

bool ContainsScreenPoint(const Scene& scene, const Node& node, Vec2 screen) {
  const Vec2 local = node.WorldToLocal(scene.ScreenToWorld(screen));
  return node.LocalRect().Contains(local);
}

Node* RaycastTop(const Scene& scene, Vec2 screen) { return RaycastIn(scene, scene.Root(), screen); }

Button* FindButton(Node* node) { return node ? node->GetComponentInParent<Button>() : nullptr; }

PointerHandler* FindPointerHandler(Node* node, Component** owner) {
  for (Node* n = node; n; n = n->Parent()) {
    for (auto& c : n->Components()) {
      // A disabled or leaving handler is passed over and the climb goes on, so one further up may
      // take the pointer.
      if (c->IsDestroying() || !c->enabled) continue;
      // PointerHandler is not a Component, so this casts across to the object's other base; owner
      // receives the Component side of the same object and is left untouched when nothing is
      // found.
      if (auto* h = dynamic_cast<PointerHandler*>(c.get())) {
        if (owner) *owner = c.get();
        return h;
      }
    }
  }
  return nullptr;
}

Vec2 ScreenToUiPlane(const Scene& scene, const Node* canvas, Vec2 screen) {
  const Vec2 world = scene.ScreenToWorld(screen);
  return canvas ? canvas->WorldToLocal(world) : world;
}

Vec2 UiPlaneToLocal(const Node* canvas, const Node& node, Vec2 onPlane) {
  return node.WorldToLocal(canvas ? canvas->LocalToWorld(onPlane) : onPlane);
}

Node* FindNodeNamed(Node* from, std::string_view name) {
  if (!from || from->IsDestroying()) return nullptr;
  if (from->Name() == name) return from;
  for (const auto& child : from->Children())
    if (Node* found = FindNodeNamed(child.get(), name)) return found;
  return nullptr;
}

Rect ScreenRect(const Scene& scene, const Node& node) {
  const Rect r = node.LocalRect();
  const Affine m = node.WorldMatrix();
  const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}};
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  // All four corners are mapped because in a rotated node any of them may be the outermost.
  for (Vec2 c : corners) {
    const Vec2 s = scene.WorldToScreen(m.Apply(c));
    minX = std::min(minX, s.x);
    maxX = std::max(maxX, s.x);
    minY = std::min(minY, s.y);
    maxY = std::max(maxY, s.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
