/*
 * Registers the panel's skip and close handlers by name with the engine.
 */
#include "screens/EnjoyLayer.h"

#include "engine/scene/Registry.h"

namespace {
const eng::Registrar<EnjoyLayer> registrar([](auto& type) {
  type.Handler("OnClickSkip", &EnjoyLayer::OnClickSkip).Handler("OnClickClose", &EnjoyLayer::OnClickClose);
});
}  // namespace
