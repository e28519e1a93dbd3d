#pragma once
#include <string_view>

#include "app/Common.h"
#include "shop/ShopConfirmLayer.h"
#include "shop/ShopSlotPage.h"

class ShopImgView;

// One background slot.
class ShopBgItem : public ShopSlotItem<ShopImgView> {
 public:
  static constexpr std::string_view kPicturePrefix = "UIpicture/bgItemPic";
  ENG_COMPONENT("ShopBgItem")
};

// The backgrounds page: nine slots in one column, owned backgrounds first in the order
// received; a random background for coins; a rewarded video for free coins. A touch inside
// its list stops a fling.
class ShopImgView : public ShopSlotPage<ShopImgView, ShopBgItem> {
 public:
  static constexpr const char* kItemPrefab = "Prefabs/ui/ShopBgItem";
  static constexpr SlotGoods kGoods{
      .bought = &StorageData::bgList,
      .inUse = &StorageManager::GetCurBg,
      .use = &StorageManager::SetCurBg,
      .add = &StorageManager::AddBg,
      .price = Common::buyBgCoin,
      .allOwnedTip = CommonStr::allBgOpen,
      .confirmPath = ShopBgConfirmLayer::skinPath,
      .picturePrefix = ShopBgItem::kPicturePrefix,
  };

  ENG_COMPONENT("ShopImgView")
  void Start() override;

  int bgNum = 9;
  int SlotCount() const { return bgNum; }
};
