/*
 * Gives each child piece one tween when the effect starts: a move outwards for the first 60% of
 * the time, then a fade over the rest.
 */
#include "puzzle/Confetti.h"

#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace {
const eng::Registrar<Confetti> registrar([](auto& type) {
  type.Field("seconds", &Confetti::seconds).Field("spread", &Confetti::spread).Field("rise", &Confetti::rise);
});
}  // namespace

void Confetti::Start() {
  eng::Node* root = GetNode();
  eng::Scene* scene = root->GetScene();
  if (!scene) return;
  const size_t count = root->ChildCount();
  for (size_t i = 0; i < count; ++i) {
    // A lone piece gets u = 0, which avoids dividing by zero, and flies straight up.
    eng::Node* piece = root->Child(i);
    // Pieces fan out evenly from left to right, the middle ones highest.
    const float u = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) * 2.0f - 1.0f : 0.0f;
    // With the default fields the outermost pieces (u = ±1) shift 150 sideways and rise 156; a
    // middle one rises 260.
    const eng::Vec3 to{piece->localPosition.x + u * spread,
                       piece->localPosition.y + rise * (1.0f - 0.4f * u * u), 0.0f};
    eng::TweenSpec burst = eng::TweenSpec::LocalMove(piece, to, seconds * 0.6f).SetEase(eng::Ease::OutSine);
    burst.Append(eng::TweenSpec::Alpha(piece, 0.0f, seconds * 0.4f));
    scene->Tweens().Play(piece, std::move(burst));
  }
}
