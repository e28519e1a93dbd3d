#include "engine/scene/Component.h"

#include "engine/anim/Routine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {

Component::~Component() = default;

void Component::StartRoutine(Routine routine) {
  Scene* scene = node_ ? node_->GetScene() : nullptr;
  if (!scene) return;  // a routine needs the frame loop to run
  scene->Routines().Start(this, std::move(routine));
}

void Component::StopAllRoutines() {
  if (Scene* scene = node_ ? node_->GetScene() : nullptr) scene->Routines().StopAllOf(this);
}

}  // namespace eng
