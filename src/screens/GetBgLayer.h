#pragma once
#include "ui/PanelBase.h"

// The gift of the free background 9: given and chosen on the panel's first frame, shown on
// screen only when the panel closes.
class GetBgLayer : public PanelBase {
 public:
  static constexpr const char* skinPath = "Prefabs/event/20221029_Halloween/Update_Compensation";
  static constexpr int kGiftBgId = 9;

  ENG_COMPONENT("GetBgLayer")
  bool IsNotice() const override { return true; }
  void Start() override;
  void OnClickClose() override;
};
