#pragma once
#include "engine/scene/Object.h"
#include "ui/AutoScrollView.h"
#include "ui/PanelBase.h"

namespace eng {
class Text;
}

// The level list: one row per level of the level file, and a more-to-come row once the
// player has reached the last one, in a recycling list centred on the current level.
class LevelLayer : public PanelBase, public AutoScrollInterface {
 public:
  static constexpr const char* skinPath = "Prefabs/ui/CheckPoint";
  static constexpr const char* kItemPath = "Prefabs/ui/LevelItem";
  static constexpr int kRowObjects = 10;
  static constexpr float kRowHeight = 148.0f;
  // A digit's advance in the bold font, in ems.
  static constexpr float kDigitEm = 0.72f;

  ENG_COMPONENT("LevelLayer")
  void Start() override;

  void Refresh(AutoScrollItemInfo& info) override;
  void OnClickItem(int index);
  // The button under the list: scrolls the current level back into the middle.
  void OnClickCurrent();

  eng::Ref<AutoScrollView> autoScrollView;
  eng::Ref<eng::Text> title;
};
