#pragma once
#include "ui/PanelBase.h"

// A friendly word between levels; both of its buttons only close it.
class EnjoyLayer : public PanelBase {
 public:
  static constexpr const char* skinPath = "Prefabs/ui/Enjoyus";

  ENG_COMPONENT("EnjoyLayer")
  bool IsNotice() const override { return true; }
  void OnClickSkip() { Close(); }
};
