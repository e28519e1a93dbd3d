#include "shop/ShopCupView.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "puzzle/Common.h"
#include "shop/ShopConfirmLayer.h"
#include "shop/ShopPurchase.h"
#include "shop/ShopRules.h"
#include "storage/StorageManager.h"

namespace {
const bool registered = [] {
  auto item = eng::Registry::Get().Register<ShopEleItem>("ShopEleItem");
  ShopEleItem::BindItemFieldsFor(item);
  auto page = eng::Registry::Get().Register<ShopCupView>("ShopCupView");
  ShopCupView::BindViewFieldsFor(page);
  page.Field("buyTxt", &ShopCupView::buyTxt)
      .Handler("OnClickBuy", &ShopCupView::OnClickBuy)
      .Handler("OnClickVideo", &ShopCupView::OnClickVideo);
  return true;
}();
}  // namespace

void ShopEleItem::Init(int i, ShopCupView* view) {
  curIndex = i;
  curView = view;
}

void ShopEleItem::UpdateInfo(int id) {
  StorageManager* storage = StorageManager::Instance();
  Show(id, kPicturePrefix, storage && id == storage->GetCurElement());
}

void ShopEleItem::OnClick() {
  if (curId == 0) return;
  if (StorageManager* storage = StorageManager::Instance()) storage->SetCurElement(curId);
  if (ShopCupView* view = curView.Get()) view->OnClickItem(curIndex);
}

void ShopCupView::Start() {
  eleNum = 8;
  if (eng::Text* price = buyTxt.Get()) price->SetText(std::to_string(Common::buyEleCoin));
  canMove = true;
  const eng::Vec2 area = VisibleSize();
  itemList.clear();
  for (int i = 0; i < eleNum; ++i) {
    eng::Node* node = eng::Instantiate(kItemPrefab, scrollRoot.Get());
    ShopEleItem* item = node ? node->GetComponent<ShopEleItem>() : nullptr;
    if (!item) {
      eng::Log::Error(std::string("QADEBUG ShopCupView no ShopEleItem in ") + kItemPrefab);
      break;
    }
    itemList.push_back(item);
    item->Init(i, this);
    const float x = i % 2 == 0 ? area.x * 0.25f + 30.0f : area.x * 0.75f - 30.0f;
    node->localPosition = {x, -150.0f - 300.0f * static_cast<float>(i / 2), 0.0f};
  }
  SetContentHeight(static_cast<float>((eleNum - 1) / 2) * 300.0f + 150.0f + 150.0f);
  eng::Log::Info("ShopCupView maxDragPosY=" + std::to_string(maxDragPosY));
  Refresh();
}

void ShopCupView::Refresh() {
  StorageManager* storage = StorageManager::Instance();
  if (!storage) return;
  const std::vector<int32_t> ids = ShopRules::SlotIds(storage->playerData.elementList, itemList.size());
  for (size_t i = 0; i < itemList.size(); ++i)
    if (ShopEleItem* item = itemList[i].Get()) item->UpdateInfo(ids[i]);
}

void ShopCupView::OnClickItem(int index) {
  eng::Log::Info("ShopCupView OnClickCoin index=" + std::to_string(index));
  Refresh();
}

void ShopCupView::OnClickBuy() {
  StorageManager* storage = StorageManager::Instance();
  if (!storage) return;
  ShopPurchase::BuyRandom({&storage->playerData.elementList, eleNum, Common::buyEleCoin, CommonStr::allAnimalOpen,
                           [this, storage](int32_t id) {
                             storage->AddElement(id);
                             Refresh();
                           },
                           ShopCupConfirmLayer::skinPath});
}

void ShopCupView::OnClickVideo() { ShopPurchase::VideoForCoins(); }

void ShopCupView::Dump(nlohmann::json& out) const {
  ShopView::Dump(out);
  auto& slots = out["slots"] = nlohmann::json::array();
  for (const auto& ref : itemList)
    if (const ShopEleItem* item = ref.Get()) slots.push_back({{"id", item->curId}, {"selected", item->selectObj && item->selectObj->ActiveSelf()}});
}
