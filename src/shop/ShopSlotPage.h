#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "shop/ShopPurchase.h"
#include "shop/ShopRules.h"
#include "shop/ShopTouchItem.h"
#include "shop/ShopView.h"
#include "storage/StorageManager.h"

// What a slot page sells, as the player record holds it: the ids bought (besides the
// always-owned 1, in the order gained), the one in use and how one is put in use or won; the
// price of a random one, the tip once every one is owned, the panel that shows what was won
// and the pictures of the slots.
struct SlotGoods {
  std::vector<int32_t> StorageData::*bought;
  int32_t (StorageManager::*inUse)() const;
  void (StorageManager::*use)(int32_t);
  void (StorageManager::*add)(int32_t);
  int32_t price;
  std::string_view allOwnedTip;
  const char* confirmPath;
  std::string_view picturePrefix;
};

// One slot of a slot page (`Page`, which holds the goods as `Page::kGoods`): it shows an
// owned id or an empty slot, and a tap on an owned one puts it in use.
template <class Page>
class ShopSlotItem : public ShopTouchItem {
 public:
  void Init(int i, Page* view) {
    curIndex = i;
    curView = view;
  }
  void UpdateInfo(int id) {
    StorageManager* storage = StorageManager::Instance();
    Show(id, Page::kGoods.picturePrefix, storage && id == (storage->*Page::kGoods.inUse)());
  }
  void OnClick() {
    if (curId == 0) return;
    if (StorageManager* storage = StorageManager::Instance()) (storage->*Page::kGoods.use)(curId);
    if (Page* view = curView.Get()) view->OnClickItem(curIndex);
  }

  eng::Ref<Page> curView;
};

// What the cup skins page and the backgrounds page share: slots made from a template under
// the list, owned items first in the order gained and empty slots after them, a random one
// for the price on the buy button, and a video for free coins. `Page` is the page class, with
// its goods (`kGoods`) and its number of slots (`SlotCount()`); `Item` its slot class.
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
  // A slot has put its id in use: the marker moves.
  void OnClickItem(int /*index*/) { Refresh(); }
  // A random id not yet owned, for the price; the confirm panel shows it.
  void OnClickBuy() {
    StorageManager* storage = StorageManager::Instance();
    if (!storage) return;
    ShopPurchase::BuyRandom({&(storage->playerData.*Page::kGoods.bought),
                             static_cast<Page*>(this)->SlotCount(), Page::kGoods.price,
                             Page::kGoods.allOwnedTip,
                             [this, storage](int32_t id) {
                               (storage->*Page::kGoods.add)(id);
                               Refresh();
                             },
                             Page::kGoods.confirmPath});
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
  const std::vector<int32_t>& Bought() const {
    static const std::vector<int32_t> none;
    StorageManager* storage = StorageManager::Instance();
    return storage ? storage->playerData.*Page::kGoods.bought : none;
  }

  // The first frame's common part: the price shown, `count` slots from the page's slot
  // template (`Page::kItemPrefab`) under the list, placed by `place(i, visibleSize)`.
  template <class Place>
  void MakeSlots(int count, Place place) {
    const char* prefab = Page::kItemPrefab;
    if (eng::Text* text = buyTxt.Get()) text->SetText(std::to_string(Page::kGoods.price));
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
