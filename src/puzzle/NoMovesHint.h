#pragma once

#include <string>

#include "engine/anim/Tween.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

// "No moves left" when no whole run can move: a short text and a finger over the HUD button
// that gets the player going again, undo while free undos are left, else restart. It takes no
// taps, so a part of a run can still be poured past it. The board shows and hides it with the
// restart glow.
class NoMovesHint : public eng::Component {
 public:
  ENG_COMPONENT("NoMovesHint")
  static constexpr const char* kPrefab = "Prefabs/NoMovesHint";
  static constexpr const char* kText = "No moves left";
  static constexpr float kBobHeight = 16.0f;
  static constexpr float kBobSeconds = 0.45f;

  void Start() override;
  void Dump(nlohmann::json& out) const override;

  // A finger pointing down at a button bobs towards it without end, from where it stands; the
  // tween ends with the finger's node. The dead-end notice's finger bobs the same way.
  static eng::TweenHandle Bob(eng::Node& finger);

  // Stands the hint over `button` (its finger on the button's top edge) and shows it;
  // `targetName` is what `dump` reports.
  void PointAt(eng::Node& button, const std::string& targetName);
  void Hide();

  // Set in the template.
  eng::Ref<eng::Text> text;
  eng::Ref<eng::Node> finger;
  std::string target;
};
