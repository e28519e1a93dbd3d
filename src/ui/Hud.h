#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace eng {
class Node;
}  // namespace eng

// The HUD over the board as the layers under the screens see it: the puzzle updates the
// level, the hint, the extra glass, the undo count and the tutorial's picture through it, and
// the coin effect flies to its shop button. The screens' UiLayer is the HUD; the screen
// manager holds it (UIManager::uiController), so nothing below the screens names the screen.
class Hud : public eng::Component {
 public:
  // The panel the shop button opens.
  static constexpr const char* kShopPanel = "Prefabs/ui/ShopLayer";

  virtual void UpdateLevel() = 0;
  virtual void UpdateAddPlateMask(bool isActive) = 0;
  virtual void ShowTishi() = 0;
  virtual void HideTishi() = 0;
  // The undo button's badge: the undos left, or the video offer once none is left.
  virtual void ShowBackCount(int left) = 0;
  // The tutorial's picture over the board; nothing happens without one in the template.
  virtual void ShowGuidePicture(const std::string& picture) = 0;
  virtual void HideGuidePicture() = 0;
  // Where the coin effect flies; nullptr when the template has none.
  virtual eng::Node* ShopButton() const = 0;
  // The undo, restart and add-glass buttons, where the no-moves hint and the dead-end notice
  // point; nullptr when absent.
  virtual eng::Node* BackButton() const { return nullptr; }
  virtual eng::Node* RestartButton() const { return nullptr; }
  virtual eng::Node* AddGlassButton() const { return nullptr; }
  // The hint button's look: a spinner while the board is being solved for a hint, and whether
  // a hint can be had without paying (the level's free one, or one already paid for).
  virtual void ShowHintState(bool /*thinking*/, bool /*unpaidLeft*/) {}
};
