/*
 * Keeps component types by name in one process-wide map, made on first use so that registrars may
 * run before main.
 */
#include "engine/scene/Registry.h"

namespace eng {

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

ComponentType& Registry::Enter(std::string_view name, std::function<std::unique_ptr<Component>()> create) {
  auto it = types_.find(name);
  if (it == types_.end()) it = types_.emplace(std::string(name), ComponentType{}).first;
  ComponentType& type = it->second;
  // Reset in place, so a name registered again keeps no old fields or handlers.
  type = ComponentType{};
  type.name = std::string(name);
  type.create = std::move(create);
  return type;
}

const ComponentType* Registry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

}  // namespace eng
