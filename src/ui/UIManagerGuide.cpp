// The tutorial's pointing finger: the target lifted above the guide mask, the finger moving
// back and forth over it, and the tip balloons.
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/Image.h"
#include "ui/UIManager.h"

void UIManager::ShowGuide(eng::Node* guideObj, eng::Vec3 start, eng::Vec3 end, float rot, float scale,
                          int tipIndex) {
  HideGuide();
  eng::Node* mask = guideMask.Get();
  if (!guideObj || !mask || !guideObj->Parent()) return;
  mask->SetActive(true);

  // Lifted above the mask, so that it is drawn over it and is the one thing left to tap; it
  // goes first among the mask's children so the finger and the balloons stay on top of it.
  guideRecParent = guideObj->Parent();
  guideRecPlace_ = {guideObj->SiblingIndex(), guideObj->localPosition, guideObj->size,    guideObj->anchorMin,
                    guideObj->anchorMax,      guideObj->localScale,    guideObj->rotation};
  guideObj->SetParent(mask, true);
  guideObj->SetAsFirstSibling();
  guideRecPlace_.liftedPosition = guideObj->localPosition;
  guideRecPlace_.liftedSize = guideObj->size;
  guideRecObj = guideObj;

  eng::Node* finger = guideFinger.Get();
  if (!finger) {
    PlaceGuideTip(guideObj, tipIndex, {});
    return;
  }
  finger->SetActive(true);
  finger->SetWorldPosition(guideObj->WorldPosition());
  finger->rotation = rot;
  const eng::Vec3 p = finger->localPosition;
  // The fingertip is the finger's pivot: it starts on the target, part of the way from its
  // centre towards its edge in the direction of `start`, and swings by `end` - `start`.
  // Offsets of the target's own size would leave it beside a small button.
  eng::Vec2 half{0.0f, 0.0f};
  if (eng::Scene* scene = guideObj->GetScene()) {
    const eng::Rect r = eng::ScreenRect(*scene, *guideObj);
    const float k = scene->Screen().canvasScale > 0.0f ? scene->Screen().canvasScale : 1.0f;
    half = {r.w * 0.5f / k, r.h * 0.5f / k};
  }
  float reach = 0.0f;
  if (start.x != 0.0f || start.y != 0.0f) {
    reach = 1e30f;
    if (start.x != 0.0f) reach = std::min(reach, half.x / std::fabs(start.x));
    if (start.y != 0.0f) reach = std::min(reach, half.y / std::fabs(start.y));
    reach *= kFingerInside;
  }
  eng::Vec3 from{p.x + start.x * reach, p.y + start.y * reach, start.z};
  eng::Vec3 to{from.x + end.x - start.x, from.y + end.y - start.y, end.z};
  finger->localScale = {kFingerScale * scale, kFingerScale, 1.0f};
  // Near a side of the screen the finger is mirrored, so that it stays in sight.
  if (!FingerOnScreen(finger, from) || !FingerOnScreen(finger, to)) {
    const eng::Vec3 mirroredFrom{2.0f * p.x - from.x, from.y, from.z};
    const eng::Vec3 mirroredTo{2.0f * p.x - to.x, to.y, to.z};
    finger->localScale.x = -finger->localScale.x;
    if (FingerOnScreen(finger, mirroredFrom) && FingerOnScreen(finger, mirroredTo)) {
      from = mirroredFrom;
      to = mirroredTo;
    } else {
      finger->localScale.x = -finger->localScale.x;
    }
  }
  eng::Rect swing{};
  if (eng::Scene* scene = finger->GetScene()) {
    finger->localPosition = to;
    const eng::Rect a = eng::ScreenRect(*scene, *finger);
    finger->localPosition = from;
    const eng::Rect b = eng::ScreenRect(*scene, *finger);
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    swing = {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
  }
  PlaceGuideTip(guideObj, tipIndex, swing);
  finger->localPosition = from;
  eng::TweenSpec spec = eng::TweenSpec::LocalMove(finger, to, kFingerMoveSeconds);
  spec.Append(eng::TweenSpec::LocalMove(finger, from, kFingerMoveSeconds)).SetLoops(-1);
  if (eng::Scene* scene = finger->GetScene()) tweenAnim = scene->Tweens().Play(finger, std::move(spec));
}

bool UIManager::FingerOnScreen(eng::Node* finger, eng::Vec3 at) {
  eng::Scene* scene = finger->GetScene();
  if (!scene) return true;
  const eng::Vec3 was = finger->localPosition;
  finger->localPosition = at;
  const eng::Rect r = eng::ScreenRect(*scene, *finger);
  finger->localPosition = was;
  return r.x >= 0.0f && r.x + r.w <= static_cast<float>(scene->Screen().width);
}

// A balloon sits beside the finger, on the side of the screen's centre, level with the target
// (below it in the upper half of the screen, above it in the lower half), so that it leaves
// what lies under the target in sight; where the side has no room, it goes under (or over)
// the finger. It stays inside the screen, and its tail points at the target.
void UIManager::PlaceGuideTip(eng::Node* guideObj, int tipIndex, eng::Rect finger) {
  for (size_t i = 0; i < guideTips.size(); ++i)
    if (eng::Node* tip = guideTips[i].Get()) tip->SetActive(static_cast<int>(i) == tipIndex);
  if (tipIndex < 0 || tipIndex >= static_cast<int>(guideTips.size())) return;
  eng::Node* tip = guideTips[static_cast<size_t>(tipIndex)].Get();
  eng::Scene* scene = guideObj->GetScene();
  if (!tip || !scene || !tip->Parent()) return;
  const float k = scene->Screen().canvasScale > 0.0f ? scene->Screen().canvasScale : 1.0f;
  const eng::Rect target = eng::ScreenRect(*scene, *guideObj);
  if (finger.w <= 0.0f) finger = target;
  const float screenW = static_cast<float>(scene->Screen().width);
  const float screenH = static_cast<float>(scene->Screen().height);
  const float tx = target.x + target.w * 0.5f, ty = target.y + target.h * 0.5f;
  const bool upper = ty < screenH * 0.5f;
  const float w = tip->size.x * k, h = tip->size.y * k;
  const float margin = 12.0f * k;
  // Far enough from the target for the tail to show between them.
  const float gap = 24.0f * k;
  float cx = 0.0f, cy = upper ? target.y + target.h + gap + h * 0.5f : target.y - gap - h * 0.5f;
  const bool toLeft = tx > screenW * 0.5f;
  const float room = toLeft ? finger.x - margin : screenW - margin - (finger.x + finger.w);
  if (room >= w + margin) {
    cx = toLeft ? finger.x - margin - w * 0.5f : finger.x + finger.w + margin + w * 0.5f;
  } else {
    cx = tx;
    cy = upper ? std::max(finger.y + finger.h, target.y + target.h + gap) + margin + h * 0.5f
               : std::min(finger.y, target.y - gap) - margin - h * 0.5f;
  }
  cx = std::clamp(cx, margin + w * 0.5f, std::max(margin + w * 0.5f, screenW - margin - w * 0.5f));
  cy = std::clamp(cy, margin + h * 0.5f, std::max(margin + h * 0.5f, screenH - margin - h * 0.5f));
  const eng::Vec2 world = scene->ScreenToWorld({cx, cy});
  tip->SetWorldPosition({world.x, world.y, tip->WorldPosition().z});
  AimGuideTipTail(*tip, target);
}

void UIManager::AimGuideTipTail(eng::Node& tip, const eng::Rect& target) {
  eng::Node* tail = tip.FindChild(kTipTailName);
  eng::Scene* scene = tip.GetScene();
  if (!tail || !scene) return;
  // In the balloon's own units, y up, origin at its pivot.
  const eng::Vec2 t =
      tip.WorldToLocal(scene->ScreenToWorld({target.x + target.w * 0.5f, target.y + target.h * 0.5f}));
  const float halfW = tip.size.x * 0.5f, halfH = tip.size.y * 0.5f;
  const eng::Vec2 c{tip.size.x * (0.5f - tip.pivot.x), tip.size.y * (0.5f - tip.pivot.y)};
  const eng::Vec2 d{t.x - c.x, t.y - c.y};
  // The edge that faces the target (the direction from the middle, measured against the
  // balloon's proportions); along it, the point nearest the target, off the rounded corners.
  eng::Vec2 base{}, normal{};
  if (std::fabs(d.y) * halfW >= std::fabs(d.x) * halfH) {
    const float reach = std::max(0.0f, halfW - kTipTailCornerGap);
    normal = {0.0f, d.y >= 0.0f ? 1.0f : -1.0f};
    base = {c.x + std::clamp(d.x, -reach, reach), c.y + normal.y * halfH};
  } else {
    const float reach = std::max(0.0f, halfH - kTipTailCornerGap * 0.5f);
    normal = {d.x >= 0.0f ? 1.0f : -1.0f, 0.0f};
    base = {c.x + normal.x * halfW, c.y + std::clamp(d.y, -reach, reach)};
  }
  // Turned away from the edge's normal, the tail's base would stick out past the edge on one
  // side: it sits that much inside the body, where white lies on white.
  const float length = std::hypot(t.x - base.x, t.y - base.y);
  const float sine =
      length > 0.0f ? std::fabs(((t.x - base.x) * normal.y - (t.y - base.y) * normal.x) / length) : 0.0f;
  const float inside = tail->size.x * 0.5f * sine;
  base = {base.x - normal.x * inside, base.y - normal.y * inside};
  // The tail's parent is the balloon: its anchors put zero at the balloon's pivot.
  tail->anchorMin = tail->anchorMax = tip.pivot;
  tail->localPosition = {base.x, base.y, tail->localPosition.z};
  // Its up axis turned onto the direction from the base to the target (counter-clockwise).
  constexpr float kDegrees = 57.29577951f;
  tail->rotation = std::atan2(-(t.x - base.x), t.y - base.y) * kDegrees;
}

void UIManager::DumpGuideTip(nlohmann::json& out) const {
  const eng::Scene* scene = eng::Scene::Current();
  out["guideTip"] = nullptr;
  if (!scene) return;
  for (size_t i = 0; i < guideTips.size(); ++i) {
    const eng::Node* tip = guideTips[i].Get();
    if (!tip || !tip->ActiveInHierarchy()) continue;
    nlohmann::json t;
    t["index"] = i;
    const eng::Rect b = eng::ScreenRect(*scene, *tip);
    t["rect"] = {b.x, b.y, b.w, b.h};
    if (const eng::Node* tail = tip->FindChild(kTipTailName)) {
      const eng::Vec2 base = scene->WorldToScreen(tail->LocalToWorld({0.0f, 0.0f}));
      const eng::Vec2 end =
          scene->WorldToScreen(tail->LocalToWorld({0.0f, tail->size.y * (1.0f - tail->pivot.y)}));
      t["tailBase"] = {base.x, base.y};
      t["tailTip"] = {end.x, end.y};
    }
    if (const eng::Node* target = guideRecObj.Get()) {
      const eng::Rect r = eng::ScreenRect(*scene, *target);
      t["targetRect"] = {r.x, r.y, r.w, r.h};
    }
    out["guideTip"] = std::move(t);
  }
}

void UIManager::HideGuide() {
  // Set even when the target has died since: the mask still has to go.
  if (guideRecObj.RawCell()) {
    if (eng::Node* mask = guideMask.Get()) mask->SetActive(false);
  }
  if (eng::Node* target = guideRecObj.Get()) {
    if (eng::Node* parent = guideRecParent.Get(); parent && !parent->IsDestroying()) {
      // Back exactly where it was: the same slot among its siblings and the same layout, even
      // if its parent has moved since (a scrolled list).
      const SavedPlace& was = guideRecPlace_;
      const eng::Vec3 moved = target->localPosition - was.liftedPosition;
      const eng::Vec2 grown = target->size - was.liftedSize;
      target->SetParent(parent, false);
      target->SetSiblingIndex(was.siblingIndex);
      target->localPosition = was.localPosition + moved;
      target->size = was.size + grown;
      target->anchorMin = guideRecPlace_.anchorMin;
      target->anchorMax = guideRecPlace_.anchorMax;
      target->localScale = guideRecPlace_.localScale;
      target->rotation = guideRecPlace_.rotation;
    } else if (eng::Scene* scene = target->GetScene()) {
      // Its own tree was destroyed while it was lifted: it goes with it rather than linger
      // on top of the screen.
      scene->Destroy(target);
    }
  }
  guideRecObj.Reset();
  guideRecParent.Reset();
  if (tweenAnim.IsSet()) {
    if (eng::Scene* scene = eng::Scene::Current()) scene->Tweens().Kill(tweenAnim);
    tweenAnim = {};
  }
}
