/*
 * Fills a panel that shows one purchased picture, for cup skins and for backgrounds. The id
 * arrives as the panel's first open argument, the subclass supplies the picture prefix, and the
 * two together give the picture path.
 */
#include "shop/ShopConfirmLayer.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "shop/ShopCupView.h"
#include "shop/ShopImgView.h"
#include "shop/ShopPurchase.h"
#include "shop/ShopRules.h"

namespace {
// Both confirm panels bind the same fields and buttons.
template <class T>
void BindConfirm(eng::Registry::Builder<T>& type) {
  type.template Field<eng::Ref<eng::Image>>("icon", &T::icon)
      .Handler("OnClickConfirm", &T::OnClickConfirm)
      .Handler("OnClickClose", &T::OnClickClose);
}

const eng::Registrar<ShopCupConfirmLayer> cupRegistrar(BindConfirm<ShopCupConfirmLayer>);
const eng::Registrar<ShopBgConfirmLayer> bgRegistrar(BindConfirm<ShopBgConfirmLayer>);
}  // namespace

void ShopConfirmLayer::Init(const std::vector<std::any>& openArgs) {
  PanelBase::Init(openArgs);
  // Reads the inherited args rather than openArgs, so the base Init has to run first.
  shownId = ShopPurchase::IdArgument(args);
  if (eng::Image* img = icon.Get()) img->SetPicture(ShopRules::ItemPicturePath(PicturePrefix(), shownId));
}

void ShopConfirmLayer::OnClickConfirm() { Close(); }

void ShopConfirmLayer::Dump(nlohmann::json& out) const {
  PanelBase::Dump(out);
  out["id"] = shownId;
}

void ShopCupConfirmLayer::Init(const std::vector<std::any>& openArgs) {
  eng::Log::Info("ShopCupConfirmLayer init");
  // The id is parsed from openArgs here because shownId is not set until the call below.
  eng::Log::Info(std::to_string(ShopPurchase::IdArgument(openArgs)));
  ShopConfirmLayer::Init(openArgs);
}

// Taken from the slot class, so the panel and the list share one prefix.
std::string_view ShopCupConfirmLayer::PicturePrefix() const { return ShopEleItem::kPicturePrefix; }
std::string_view ShopBgConfirmLayer::PicturePrefix() const { return ShopBgItem::kPicturePrefix; }
