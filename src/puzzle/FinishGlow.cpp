/*
 * Runs three tweens side by side on the glow node: it grows, brightens then fades, and turns. All
 * of them last the same total time, so the rays reach full size and full turn just as they vanish.
 */
#include "puzzle/FinishGlow.h"

#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace {
const eng::Registrar<FinishGlow> registrar([](auto& type) {
  type.Field("glow", &FinishGlow::glow)
      .Field("seconds", &FinishGlow::seconds)
      .Field("peakAlpha", &FinishGlow::peakAlpha)
      .Field("turnDegrees", &FinishGlow::turnDegrees);
});
}  // namespace

void FinishGlow::Start() {
  eng::Node* rays = glow.Get();
  eng::Scene* scene = GetNode()->GetScene();
  if (!rays || !scene) return;
  // The template's scale is the final size, so it is read before the node shrinks to 30% of it.
  const eng::Vec3 full = rays->localScale;
  rays->localScale = {full.x * 0.3f, full.y * 0.3f, full.z};
  rays->alpha = 0.0f;
  eng::TweenSystem& tweens = scene->Tweens();
  tweens.Play(rays, eng::TweenSpec::Scale(rays, full, seconds).SetEase(eng::Ease::OutSine));
  // By default 0.175 s up to 0.95, then 0.525 s down to nothing.
  eng::TweenSpec fade = eng::TweenSpec::Alpha(rays, peakAlpha, seconds * 0.25f);
  fade.Append(eng::TweenSpec::Alpha(rays, 0.0f, seconds * 0.75f));
  tweens.Play(rays, std::move(fade));
  const float from = rays->rotation;
  tweens.Play(
      rays, eng::TweenSpec::Float([rays] { return rays->rotation; }, [rays](float r) { rays->rotation = r; },
                                  from + turnDegrees, seconds));
}
