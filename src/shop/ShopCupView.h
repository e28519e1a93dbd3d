#pragma once
#include <string_view>
#include <vector>

#include "shop/ShopTouchItem.h"
#include "shop/ShopView.h"

namespace eng {
class Text;
}
class ShopCupView;

// One cup-skin slot.
class ShopEleItem : public ShopTouchItem {
 public:
  static constexpr std::string_view kPicturePrefix = "UIpicture/eleItemPic";
  std::string_view TypeName() const override { return "ShopEleItem"; }

  void Init(int i, ShopCupView* view);
  void UpdateInfo(int id);
  void OnClick();

  eng::Ref<ShopCupView> curView;
};

// The cup skins page: eight slots, owned skins first in the order bought; a random skin for
// coins; a rewarded video for free coins.
class ShopCupView : public ShopView {
 public:
  static constexpr const char* kItemPrefab = "Prefabs/ui/ShopCupItem";

  std::string_view TypeName() const override { return "ShopCupView"; }
  void Start() override;
  // This page does no per-frame touch check: only the start of a drag stops a fling.
  void Update(float) override {}
  void Dump(nlohmann::json& out) const override;

  void Refresh();
  void OnClickItem(int index);
  void OnClickBuy();
  void OnClickVideo();

  eng::Ref<eng::Text> buyTxt;
  int eleNum = 8;
  std::vector<eng::Ref<ShopEleItem>> itemList;
};
