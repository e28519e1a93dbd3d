/*
 * Draws a shop slot from an id, using the picture path rule in ShopRules, and reports the slot's
 * state; an unset image or marker reference is skipped.
 */
#include "shop/ShopTouchItem.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "shop/ShopRules.h"

void ShopTouchItem::Show(int id, std::string_view picturePrefix, bool inUse) {
  curId = id;
  if (eng::Image* img = itemImg.Get()) img->SetPicture(ShopRules::ItemPicturePath(picturePrefix, id));
  if (eng::Node* marker = selectObj.Get()) marker->SetActive(inUse);
}

void ShopTouchItem::Dump(nlohmann::json& out) const {
  out["curIndex"] = curIndex;
  out["curId"] = curId;
  const eng::Node* marker = selectObj.Get();
  out["selected"] = marker && marker->ActiveSelf();
}
