/*
 * Makes the panel known to the registry during static initialisation, with its skip and close
 * buttons bound by name.
 */
#include "screens/EnjoyLayer.h"

#include "engine/scene/Registry.h"

namespace {
const bool registered = [] {
  eng::Registry::Get()
      .Register<EnjoyLayer>("EnjoyLayer")
      .Handler("OnClickSkip", &EnjoyLayer::OnClickSkip)
      .Handler("OnClickClose", &EnjoyLayer::OnClickClose);
  return true;
}();
}  // namespace
