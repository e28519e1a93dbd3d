/*
 * Shows a hint over a HUD button: Start sets the text and begins the finger's endless bob, while
 * PointAt and Hide move, show and hide the node and keep the target name that Dump reports.
 */
#include "puzzle/NoMovesHint.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

namespace {
const eng::Registrar<NoMovesHint> registrar([](auto& type) {
  type.Field("text", &NoMovesHint::text).Field("finger", &NoMovesHint::finger);
});
}  // namespace

void NoMovesHint::Start() {
  if (eng::Text* t = text.Get()) t->SetText(kText);
  if (eng::Node* f = finger.Get()) Bob(*f);
}

eng::TweenHandle NoMovesHint::Bob(eng::Node& finger) {
  eng::Scene* scene = finger.GetScene();
  // Tweens are played by the scene, so a finger outside one stays still and the caller gets an
  // empty handle.
  if (!scene) return {};
  const float y = finger.localPosition.y;
  eng::TweenSpec bob =
      eng::TweenSpec::LocalMoveY(&finger, y + kBobHeight, kBobSeconds).SetEase(eng::Ease::OutSine);
  // The way back ends at the starting height, so the loops do not drift: from y = 100 the finger
  // goes to 116 and back in 0.9 seconds.
  bob.Append(eng::TweenSpec::LocalMoveY(&finger, y, kBobSeconds).SetEase(eng::Ease::OutSine));
  bob.SetLoops(-1);
  return scene->Tweens().Play(&finger, std::move(bob));
}

void NoMovesHint::PointAt(eng::Node& button, const std::string& targetName) {
  target = targetName;
  GetNode()->SetWorldPosition(button.WorldPosition());
  GetNode()->SetAsLastSibling();
  GetNode()->SetActive(true);
}

void NoMovesHint::Hide() {
  target.clear();
  GetNode()->SetActive(false);
}

void NoMovesHint::Dump(nlohmann::json& out) const {
  out["text"] = text ? nlohmann::json(text->GetText()) : nlohmann::json(nullptr);
  out["target"] = target;
}
