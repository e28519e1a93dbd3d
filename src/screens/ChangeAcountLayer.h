#pragma once
#include "ui/PanelBase.h"

// Tells the player that the server's copy of their progress replaced this device's; its
// button lays out the current level of that copy.
class ChangeAcountLayer : public PanelBase {
 public:
  static constexpr const char* skinPath = "Prefabs/ui/ChangeAcountLayer";

  ENG_COMPONENT("ChangeAcountLayer")
  bool IsNotice() const override { return true; }
  void OnClickOk();
};
