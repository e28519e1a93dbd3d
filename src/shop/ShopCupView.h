#pragma once
#include <string_view>

#include "app/Common.h"
#include "shop/ShopConfirmLayer.h"
#include "shop/ShopSlotPage.h"

class ShopCupView;

// One cup-skin slot.
class ShopEleItem : public ShopSlotItem<ShopCupView> {
 public:
  static constexpr std::string_view kPicturePrefix = "UIpicture/eleItemPic";
  ENG_COMPONENT("ShopEleItem")
};

// The cup skins page: eight slots in two columns, owned skins first in the order bought; a
// random skin for coins; a rewarded video for free coins.
class ShopCupView : public ShopSlotPage<ShopCupView, ShopEleItem> {
 public:
  static constexpr const char* kItemPrefab = "Prefabs/ui/ShopCupItem";
  static constexpr SlotGoods kGoods{
      .bought = &StorageData::elementList,
      .inUse = &StorageManager::GetCurElement,
      .use = &StorageManager::SetCurElement,
      .add = &StorageManager::AddElement,
      .price = Common::buyEleCoin,
      .allOwnedTip = CommonStr::allAnimalOpen,
      .confirmPath = ShopCupConfirmLayer::skinPath,
      .picturePrefix = ShopEleItem::kPicturePrefix,
  };

  ENG_COMPONENT("ShopCupView")
  void Start() override;
  // This page does no per-frame touch check: only the start of a drag stops a fling.
  void Update(float) override {}

  void OnClickItem(int index);

  int eleNum = 8;
  int SlotCount() const { return eleNum; }
};
