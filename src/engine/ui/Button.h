#pragma once
#include <functional>

#include "engine/scene/Action.h"
#include "engine/scene/Component.h"

namespace eng {

// Runs its handlers when tapped: the one bound by name in the template ("onClick") and
// then the one set in code.
class Button : public Component {
 public:
  ENG_COMPONENT("Button")
  void Dump(nlohmann::json& out) const override;

  // What a tap does; nothing while not interactable.
  void Click();

  std::function<void()> onClick;
  Action boundClick;
  bool interactable = true;
};

}  // namespace eng
