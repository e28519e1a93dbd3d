/*
 * Scrolls a shop page's list vertically: it follows the finger, bounces back from beyond the ends,
 * and flings on after a quick release. ShopLayer passes the drag calls in, in the order begin,
 * drag, end, and the start points recorded in OnBeginDrag are what OnDrag measures from.
 * SetContentHeight fixes the range for both dragging and gliding. The running fling is held in
 * tweenAnim, so a touch or a new drag can stop it.
 */
#include "shop/ShopView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/input/PointerInput.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

// Turns y over so that it grows upwards like node positions: on a screen 1334 high, y 334 becomes
// 1000.
eng::Vec3 ShopPointer(eng::Vec2 screen) {
  const float height = eng::Scene::Current() ? static_cast<float>(eng::CurrentScene().Screen().height) : 0.0f;
  return {screen.x, height - screen.y, 0.0f};
}

void ShopView::Update(float /*dt*/) { TouchCheck(); }

void ShopView::TouchCheck() {
  if (eng::Input::TouchCount() > 0 && eng::Input::TouchBegan()) OnTouchBegin(eng::Input::MousePosition());
  if (eng::Input::GetMouseButton(0)) OnTouchBegin(eng::Input::MousePosition());
}

float ShopView::ScrollY() const {
  const eng::Node* root = scrollRoot.Get();
  return root ? root->localPosition.y : 0.0f;
}

eng::Vec2 ShopView::VisibleSize() const {
  const eng::Node* area = scrollContent.Get();
  return area ? area->RectSize() : eng::Vec2{0.0f, 0.0f};
}

// Also returns the list to its top. Content 1000 high in a visible height of 600 gives a range
// from 300 to 700; content that fits gives equal limits, so it can be pulled but comes back.
void ShopView::SetContentHeight(float height) {
  const float h = VisibleSize().y;
  contentHeight = std::max(height, h);
  minDragPosY = h * 0.5f;
  maxDragPosY = contentHeight - h * 0.5f;
  if (eng::Node* root = scrollRoot.Get()) root->localPosition = {root->localPosition.x, minDragPosY, 0.0f};
}

bool ShopView::InVisibleArea(eng::Vec2 screen) const {
  const eng::Node* area = scrollContent.Get();
  if (!area || !eng::Scene::Current()) return false;
  const eng::Vec2 local = area->WorldToLocal(eng::CurrentScene().ScreenToWorld(screen));
  return area->LocalRect().Contains(local);
}

// Returning false makes ShopLayer treat the whole drag as sideways, so a running fling is stopped
// just when the touch lies inside the list.
bool ShopView::OnBeginDrag(eng::Vec2 screen) {
  if (!canMove) return false;
  eng::Node* root = scrollRoot.Get();
  if (!root) return false;
  beginDragTouchPos = ShopPointer(screen);
  beginDragViewPos = root->localPosition;
  if (!InVisibleArea(screen)) return false;
  StopTweenAnim();
  return true;
}

void ShopView::OnDrag(eng::Vec2 screen) {
  eng::Node* root = scrollRoot.Get();
  if (!root) return;
  const eng::Vec3 p = ShopPointer(screen);
  const float y = std::clamp(beginDragViewPos.y + (p.y - beginDragTouchPos.y), minDragPosY - dragOffset,
                             maxDragPosY + dragOffset);
  root->localPosition = {root->localPosition.x, y, 0.0f};
  // Kept for OnEndDrag, which takes the fling speed from this last point to the release.
  lastDragPosY = p.y;
  lastDragTime = static_cast<float>(eng::CurrentScene().GetClock().time);
}

void ShopView::OnEndDrag(eng::Vec2 screen) {
  eng::Node* root = scrollRoot.Get();
  if (!root) return;
  eng::Scene& scene = eng::CurrentScene();
  const float y = root->localPosition.y;
  if (y < minDragPosY || y > maxDragPosY) {
    StopTweenAnim();
    // The bounce is not a glide: a touch does not stop it.
    scene.Tweens().Play(
        root, eng::TweenSpec::LocalMoveY(root, y < minDragPosY ? minDragPosY : maxDragPosY, kBounceTime));
    return;
  }
  const float pointerY = ShopPointer(screen).y;
  // No movement since the last drag step means the finger had stopped, so there is no fling.
  if (pointerY == lastDragPosY) return;
  const float elapsed = static_cast<float>(scene.GetClock().time) - lastDragTime;
  // A release in the very instant of the last drag has no measurable speed: it glides to the end.
  const float speed = elapsed > 0.0f ? (pointerY - lastDragPosY) / elapsed : (pointerY - lastDragPosY) * 1e6f;
  // The fling covers 0.3 seconds' worth of the release speed: at 500 units per second from y 400
  // it aims for 550, within the limits.
  const float target = std::clamp(y + speed * 0.2f * 1.5f, minDragPosY, maxDragPosY);
  StopTweenAnim();
  tweenAnim = scene.Tweens().Play(
      root, eng::TweenSpec::LocalMoveY(root, target, kFlingTime).SetEase(eng::Ease::OutSine));
}

void ShopView::OnTouchBegin(eng::Vec2 screen) {
  if (canMove && InVisibleArea(screen)) StopTweenAnim();
}

void ShopView::StopTweenAnim() {
  if (!tweenAnim.IsSet()) return;
  if (eng::Scene::Current() && eng::CurrentScene().Tweens().IsActive(tweenAnim)) {
    // Stopped where it is: ended rather than paused, since nothing would ever resume it.
    eng::CurrentScene().Tweens().Kill(tweenAnim);
  }
  // Cleared even when the tween has already ended, so the old handle is not asked about again.
  tweenAnim = {};
}

void ShopView::Dump(nlohmann::json& out) const {
  out["scrollY"] = ScrollY();
  out["minDragPosY"] = minDragPosY;
  out["maxDragPosY"] = maxDragPosY;
  out["contentHeight"] = contentHeight;
  out["canMove"] = canMove;
  out["gliding"] =
      tweenAnim.IsSet() && eng::Scene::Current() && eng::CurrentScene().Tweens().IsActive(tweenAnim);
}
