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
  // Called for every tap that a button takes, before its handlers: where the game answers
  // every press alike (a click sound). Empty by default.
  static std::function<void(const Button&)>& OnAnyPress();

  std::function<void()> onClick;
  Action boundClick;
  bool interactable = true;
};

}  // namespace eng
