/*
 * Builds the one shared registry on first use and looks component types up by name.
 */
#include "engine/scene/Registry.h"

namespace eng {

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

const ComponentType* Registry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

}  // namespace eng
