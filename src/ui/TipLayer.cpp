/*
 * Shows a message node and, unless it is marked to stay, destroys it after kShowSeconds.
 */
#include "ui/TipLayer.h"

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

namespace {
const eng::Registrar<TipLayer> registrar([](auto& type) { type.Field("tip", &TipLayer::tip); });
}  // namespace

void TipLayer::Start() {
  // Read only here: changing stays later neither starts nor stops the countdown.
  if (!stays) StartRoutine(CloseLater());
}

eng::Routine TipLayer::CloseLater() {
  co_await eng::WaitSeconds{kShowSeconds};
  if (eng::Scene* scene = GetNode()->GetScene()) scene->Destroy(GetNode());
}
