#pragma once
#include <string_view>
#include <vector>

#include "shop/ShopTouchItem.h"
#include "shop/ShopView.h"

namespace eng {
class Text;
}
class ShopImgView;

// One background slot.
class ShopBgItem : public ShopTouchItem {
 public:
  static constexpr std::string_view kPicturePrefix = "UIpicture/bgItemPic";
  std::string_view TypeName() const override { return "ShopBgItem"; }

  void Init(int i, ShopImgView* view);
  void UpdateInfo(int id);
  void OnClick();

  eng::Ref<ShopImgView> curView;
};

// The backgrounds page: nine slots in one column, owned backgrounds first in the order
// received; a random background for coins; a rewarded video for free coins. A touch inside
// its list stops a fling.
class ShopImgView : public ShopView {
 public:
  static constexpr const char* kItemPrefab = "Prefabs/ui/ShopBgItem";

  std::string_view TypeName() const override { return "ShopImgView"; }
  void Start() override;
  void Dump(nlohmann::json& out) const override;

  void Refresh();
  void OnClickItem(int index);
  void OnClickBuy();
  void OnClickVideo();

  eng::Ref<eng::Text> buyTxt;
  int bgNum = 9;
  std::vector<eng::Ref<ShopBgItem>> itemList;
};
