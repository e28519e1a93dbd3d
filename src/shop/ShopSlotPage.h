#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "shop/ShopPurchase.h"
#include "shop/ShopRules.h"
#include "shop/ShopView.h"

// What the cup skins page and the backgrounds page share: slots made from a template under
// the list, owned items first in the order gained and empty slots after them, a price on the
// buy button, and a video for free coins. `Page` is the page class, `Item` its slot class
// (with Init(int, Page*) and UpdateInfo(int)).
template <class Page, class Item>
class ShopSlotPage : public ShopView {
 public:
  void Dump(nlohmann::json& out) const override {
    ShopView::Dump(out);
    auto& slots = out["slots"] = nlohmann::json::array();
    for (const auto& ref : itemList)
      if (const Item* item = ref.Get())
        slots.push_back(
            {{"id", item->curId}, {"selected", item->selectObj && item->selectObj->ActiveSelf()}});
  }

  // Redraws every slot from the record.
  void Refresh() {
    const std::vector<int32_t> ids = ShopRules::SlotIds(Bought(), itemList.size());
    for (size_t i = 0; i < itemList.size(); ++i)
      if (Item* item = itemList[i].Get()) item->UpdateInfo(ids[i]);
  }
  void OnClickVideo() { ShopPurchase::VideoForCoins(); }

  // The page's fields and buttons, for its registrar.
  static void BindPageFields(eng::Registry::Builder<Page>& page) {
    Page::BindViewFieldsFor(page);
    page.template Field<eng::Ref<eng::Text>>("buyTxt", &Page::buyTxt)
        .Handler("OnClickBuy", &Page::OnClickBuy)
        .Handler("OnClickVideo", &Page::OnClickVideo);
  }

  eng::Ref<eng::Text> buyTxt;
  std::vector<eng::Ref<Item>> itemList;

 protected:
  // The ids bought, besides the always-owned 1, in the order gained.
  virtual const std::vector<int32_t>& Bought() const = 0;

  // The first frame's common part: the price shown, `count` slots from `prefab` under the
  // list placed by `place(i, visibleSize)`.
  template <class Place>
  void MakeSlots(const char* prefab, int count, int price, Place place) {
    if (eng::Text* text = buyTxt.Get()) text->SetText(std::to_string(price));
    canMove = true;
    const eng::Vec2 area = VisibleSize();
    itemList.clear();
    for (int i = 0; i < count; ++i) {
      eng::Node* node = eng::Instantiate(prefab, scrollRoot.Get());
      Item* item = node ? node->GetComponent<Item>() : nullptr;
      if (!item) {
        eng::Log::Error(std::string("QADEBUG ") + std::string(this->TypeName()) + " no slot component in " +
                        prefab);
        break;
      }
      node->localPosition = place(i, area);
      itemList.push_back(item);
      item->Init(i, static_cast<Page*>(this));
    }
  }
};
