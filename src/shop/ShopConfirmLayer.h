#pragma once
#include <any>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace eng {
class Image;
}

// The small panel that shows what a purchase gave: its picture on `icon`; the confirm
// button only closes it.
class ShopConfirmLayer : public eng::Component {
 public:
  void Dump(nlohmann::json& out) const override;

  virtual void Init(const std::vector<std::any>& openArgs);
  void OnClickConfirm();

  eng::Ref<eng::Image> icon;
  std::vector<std::any> args;
  // The id shown.
  int shownId = 0;

 protected:
  // The panel's path and the picture prefix of what it shows.
  virtual const char* SkinPath() const = 0;
  virtual std::string_view PicturePrefix() const = 0;
};

class ShopCupConfirmLayer : public ShopConfirmLayer {
 public:
  static constexpr const char* skinPath = "Prefabs/ui/Shop_yuansu_Claim";
  std::string_view TypeName() const override { return "ShopCupConfirmLayer"; }
  void Init(const std::vector<std::any>& openArgs) override;

 protected:
  const char* SkinPath() const override { return skinPath; }
  std::string_view PicturePrefix() const override;
};

class ShopBgConfirmLayer : public ShopConfirmLayer {
 public:
  static constexpr const char* skinPath = "Prefabs/ui/Shop_bg_Claim";
  std::string_view TypeName() const override { return "ShopBgConfirmLayer"; }

 protected:
  const char* SkinPath() const override { return skinPath; }
  std::string_view PicturePrefix() const override;
};
