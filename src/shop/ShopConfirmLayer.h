#pragma once
#include <any>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "ui/PanelBase.h"

namespace eng {
class Image;
}

// The small panel that shows what a purchase gave: its picture on `icon`; the confirm
// button only closes it.
class ShopConfirmLayer : public PanelBase {
 public:
  void Dump(nlohmann::json& out) const override;

  void Init(const std::vector<std::any>& openArgs) override;
  void OnClickConfirm();

  eng::Ref<eng::Image> icon;
  // The id shown.
  int shownId = 0;

 protected:
  // The picture prefix of what it shows.
  virtual std::string_view PicturePrefix() const = 0;
};

class ShopCupConfirmLayer : public ShopConfirmLayer {
 public:
  static constexpr const char* skinPath = "Prefabs/ui/Shop_yuansu_Claim";
  ENG_COMPONENT("ShopCupConfirmLayer")
  void Init(const std::vector<std::any>& openArgs) override;

 protected:
  std::string_view PicturePrefix() const override;
};

class ShopBgConfirmLayer : public ShopConfirmLayer {
 public:
  static constexpr const char* skinPath = "Prefabs/ui/Shop_bg_Claim";
  ENG_COMPONENT("ShopBgConfirmLayer")

 protected:
  std::string_view PicturePrefix() const override;
};
