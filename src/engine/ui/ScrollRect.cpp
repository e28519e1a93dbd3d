#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {
const Registrar<ScrollRect> registrar([](auto& type) {
  type.Field("content", &ScrollRect::content)
      .Field("vertical", &ScrollRect::vertical)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate);
});
}  // namespace

namespace {
// Below this speed (canvas units per second) a glide stops.
constexpr float kStopSpeed = 1.0f;
}  // namespace

void ScrollRect::OnPointerDown(Vec2) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(Vec2) {
  dragging_ = true;
  velocity_ = {};
  dragThisFrame_ = {};
}

void ScrollRect::OnDrag(Vec2, Vec2 delta) {
  Node* node = GetNode();
  Scene* scene = node ? node->GetScene() : nullptr;
  if (!scene) return;
  const float s = scene->Screen().canvasScale > 0 ? scene->Screen().canvasScale : 1.0f;
  // Screen pixels (y down) to this node's axes (y up).
  const Vec2 world{delta.x / s, -delta.y / s};
  const Vec2 local = node->WorldMatrix().Inverse().ApplyVector(world);
  ScrollBy(local);
  dragThisFrame_ = dragThisFrame_ + local;
}

void ScrollRect::ScrollBy(Vec2 offset) {
  MoveContent({horizontal ? offset.x : 0.0f, vertical ? offset.y : 0.0f});
  Clamp();
}

void ScrollRect::Update(float dt) {
  if (!content || dt <= 0.0f) return;
  if (dragging_) {
    // Follow the finger's recent speed, smoothed over a few frames.
    const Vec2 now = dragThisFrame_ * (1.0f / dt);
    const float k = std::min(1.0f, dt * 10.0f);
    velocity_ = velocity_ + (now - velocity_) * k;
    dragThisFrame_ = {};
    return;
  }
  if (!inertia || (velocity_.x == 0.0f && velocity_.y == 0.0f)) {
    Clamp();
    return;
  }
  MoveContent({horizontal ? velocity_.x * dt : 0.0f, vertical ? velocity_.y * dt : 0.0f});
  const Vec2 fix = Clamp();
  // Hitting an end stops the glide along that axis.
  if (fix.x != 0.0f) velocity_.x = 0.0f;
  if (fix.y != 0.0f) velocity_.y = 0.0f;
  const float keep = std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
  velocity_ = velocity_ * keep;
  if (std::hypot(velocity_.x, velocity_.y) < kStopSpeed) velocity_ = {};
  // A slow glide may move less than a pixel a frame: a window must not sleep through it.
  else if (Scene* scene = GetNode()->GetScene())
    scene->RequestFrame();
}

Rect ScrollRect::ContentBounds() const {
  Node* c = content.Get();
  const Rect r = c->LocalRect();
  // Content to this node's space: through the world, so content may sit deeper.
  const Affine m = GetNode()->WorldMatrix().Inverse() * c->WorldMatrix();
  const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}};
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (Vec2 p : corners) {
    const Vec2 q = m.Apply(p);
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

void ScrollRect::MoveContent(Vec2 localOffset) {
  Node* c = content.Get();
  if (!c || (localOffset.x == 0.0f && localOffset.y == 0.0f)) return;
  // This node's axes to the content parent's axes.
  const Affine toParent = c->Parent()->WorldMatrix().Inverse() * GetNode()->WorldMatrix();
  const Vec2 d = toParent.ApplyVector(localOffset);
  c->localPosition.x += d.x;
  c->localPosition.y += d.y;
}

Vec2 ScrollRect::Clamp() {
  if (!content || !GetNode()) return {};
  const Rect view = GetNode()->LocalRect();
  const Rect b = ContentBounds();
  Vec2 fix{};
  if (horizontal) {
    if (b.w <= view.w)
      fix.x = view.x - b.x;  // keep at the left
    else if (b.x > view.x)
      fix.x = view.x - b.x;
    else if (b.x + b.w < view.x + view.w)
      fix.x = (view.x + view.w) - (b.x + b.w);
  }
  if (vertical) {
    const float viewTop = view.y + view.h, top = b.y + b.h;
    if (b.h <= view.h)
      fix.y = viewTop - top;  // keep at the top
    else if (top < viewTop)
      fix.y = viewTop - top;
    else if (b.y > view.y)
      fix.y = view.y - b.y;
  }
  // Rounding noise is not an end.
  if (std::fabs(fix.x) < 1e-4f) fix.x = 0.0f;
  if (std::fabs(fix.y) < 1e-4f) fix.y = 0.0f;
  MoveContent(fix);
  return fix;
}

void ScrollRect::Dump(nlohmann::json& out) const {
  if (Node* c = content.Get()) out["contentPos"] = {c->localPosition.x, c->localPosition.y};
  out["vertical"] = vertical;
  out["horizontal"] = horizontal;
}

}  // namespace eng
