#pragma once
#include "ui/PanelBase.h"

// A friendly word between levels; both of its buttons only close it.
class EnjoyLayer : public PanelBase {
 public:
  static constexpr const char* skinPath = "Prefabs/ui/Enjoyus";

  std::string_view TypeName() const override { return "EnjoyLayer"; }
  bool IsNotice() const override { return true; }
  void OnClickSkip() { Close(); }
};
