// The tutorial's pointing finger: the target lifted above the guide mask, the finger moving
// back and forth over it, and the tip balloons.
#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "ui/UIManager.h"

void UIManager::ShowGuide(eng::Node* guideObj, eng::Vec3 start, eng::Vec3 end, float rot, float scale, int tipIndex) {
  HideGuide();
  eng::Node* mask = guideMask.Get();
  if (!guideObj || !mask || !guideObj->Parent()) return;
  mask->SetActive(true);

  // Lifted above the mask, so that it is drawn over it and is the one thing left to tap; it
  // goes first among the mask's children so the finger and the balloons stay on top of it.
  guideRecParent = guideObj->Parent();
  guideRecPlace_ = {guideObj->SiblingIndex(), guideObj->localPosition, guideObj->size, guideObj->anchorMin,
                    guideObj->anchorMax, guideObj->localScale, guideObj->rotation};
  guideObj->SetParent(mask, true);
  guideObj->SetAsFirstSibling();
  guideRecPlace_.liftedPosition = guideObj->localPosition;
  guideRecPlace_.liftedSize = guideObj->size;
  guideRecObj = guideObj;

  for (size_t i = 0; i < guideTips.size(); ++i)
    if (eng::Node* tip = guideTips[i].Get()) tip->SetActive(static_cast<int>(i) == tipIndex);

  eng::Node* finger = guideFinger.Get();
  if (!finger) return;
  finger->SetActive(true);
  finger->SetWorldPosition(guideObj->WorldPosition());
  finger->rotation = rot;
  finger->localScale = {kFingerScale * scale, kFingerScale, 1.0f};
  const eng::Vec3 p = finger->localPosition;
  const eng::Vec3 from{p.x + start.x, p.y + start.y, start.z};
  const eng::Vec3 to{p.x + end.x, p.y + end.y, end.z};
  finger->localPosition = from;
  eng::TweenSpec spec = eng::TweenSpec::LocalMove(finger, to, kFingerMoveSeconds);
  spec.Append(eng::TweenSpec::LocalMove(finger, from, kFingerMoveSeconds)).SetLoops(-1);
  if (eng::Scene* scene = finger->GetScene()) tweenAnim = scene->Tweens().Play(finger, std::move(spec));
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
