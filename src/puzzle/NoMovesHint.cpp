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

// The finger bobs towards the button without end; the tween ends with the finger's node.
void NoMovesHint::Start() {
  if (eng::Text* t = text.Get()) t->SetText(kText);
  eng::Node* f = finger.Get();
  eng::Scene* scene = GetNode()->GetScene();
  if (!f || !scene) return;
  const float y = f->localPosition.y;
  eng::TweenSpec bob = eng::TweenSpec::LocalMoveY(f, y + kBobHeight, kBobSeconds).SetEase(eng::Ease::OutSine);
  bob.Append(eng::TweenSpec::LocalMoveY(f, y, kBobSeconds).SetEase(eng::Ease::OutSine));
  bob.SetLoops(-1);
  scene->Tweens().Play(f, std::move(bob));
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
