#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace eng {

// A handler bound by name in a template ("Glass.OnClick"): a method of one component.
// Calling it after the component is gone does nothing.
template <class... Args>
struct BoundHandler {
  Ref<Component> target;
  std::function<void(Component&, Args...)> fn;
  std::string name;

  void Invoke(Args... args) const {
    if (Component* c = target.Get(); c && fn) fn(*c, args...);
  }
  bool IsSet() const { return static_cast<bool>(fn); }
};

using Action = BoundHandler<>;
using FloatAction = BoundHandler<float>;
using TextAction = BoundHandler<const std::string&>;

}  // namespace eng
