#pragma once
#include <string_view>

#include "shop/ShopSlotPage.h"
#include "shop/ShopTouchItem.h"

class ShopCupView;

// One cup-skin slot.
class ShopEleItem : public ShopTouchItem {
 public:
  static constexpr std::string_view kPicturePrefix = "UIpicture/eleItemPic";
  ENG_COMPONENT("ShopEleItem")

  void Init(int i, ShopCupView* view);
  void UpdateInfo(int id);
  void OnClick();

  eng::Ref<ShopCupView> curView;
};

// The cup skins page: eight slots in two columns, owned skins first in the order bought; a
// random skin for coins; a rewarded video for free coins.
class ShopCupView : public ShopSlotPage<ShopCupView, ShopEleItem> {
 public:
  static constexpr const char* kItemPrefab = "Prefabs/ui/ShopCupItem";

  ENG_COMPONENT("ShopCupView")
  void Start() override;
  // This page does no per-frame touch check: only the start of a drag stops a fling.
  void Update(float) override {}

  void OnClickItem(int index);
  void OnClickBuy();

  int eleNum = 8;

 protected:
  const std::vector<int32_t>& Bought() const override;
};
