#pragma once
#include <string_view>

#include "shop/ShopSlotPage.h"
#include "shop/ShopTouchItem.h"

class ShopImgView;

// One background slot.
class ShopBgItem : public ShopTouchItem {
 public:
  static constexpr std::string_view kPicturePrefix = "UIpicture/bgItemPic";
  ENG_COMPONENT("ShopBgItem")

  void Init(int i, ShopImgView* view);
  void UpdateInfo(int id);
  void OnClick();

  eng::Ref<ShopImgView> curView;
};

// The backgrounds page: nine slots in one column, owned backgrounds first in the order
// received; a random background for coins; a rewarded video for free coins. A touch inside
// its list stops a fling.
class ShopImgView : public ShopSlotPage<ShopImgView, ShopBgItem> {
 public:
  static constexpr const char* kItemPrefab = "Prefabs/ui/ShopBgItem";

  ENG_COMPONENT("ShopImgView")
  void Start() override;

  void OnClickItem(int index);
  void OnClickBuy();

  int bgNum = 9;

 protected:
  const std::vector<int32_t>& Bought() const override;
};
