#include "shop/ShopImgView.h"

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
  auto item = eng::Registry::Get().Register<ShopBgItem>("ShopBgItem");
  ShopBgItem::BindItemFieldsFor(item);
  auto page = eng::Registry::Get().Register<ShopImgView>("ShopImgView");
  ShopImgView::BindViewFieldsFor(page);
  page.Field("buyTxt", &ShopImgView::buyTxt)
      .Handler("OnClickBuy", &ShopImgView::OnClickBuy)
      .Handler("OnClickVideo", &ShopImgView::OnClickVideo);
  return true;
}();
}  // namespace

void ShopBgItem::Init(int i, ShopImgView* view) {
  curIndex = i;
  curView = view;
}

void ShopBgItem::UpdateInfo(int id) {
  StorageManager* storage = StorageManager::Instance();
  Show(id, kPicturePrefix, storage && id == storage->playerData.curBg);
}

void ShopBgItem::OnClick() {
  if (curId == 0) return;
  if (StorageManager* storage = StorageManager::Instance()) storage->SetCurBg(curId);
  if (ShopImgView* view = curView.Get()) view->OnClickItem(curIndex);
}

void ShopImgView::Start() {
  bgNum = 9;
  if (eng::Text* price = buyTxt.Get()) price->SetText(std::to_string(Common::buyBgCoin));
  canMove = true;
  const eng::Vec2 area = VisibleSize();
  itemList.clear();
  for (int i = 0; i < bgNum; ++i) {
    eng::Node* node = eng::Instantiate(kItemPrefab, scrollRoot.Get());
    ShopBgItem* item = node ? node->GetComponent<ShopBgItem>() : nullptr;
    if (!item) {
      eng::Log::Error(std::string("QADEBUG ShopImgView no ShopBgItem in ") + kItemPrefab);
      break;
    }
    node->localPosition = {area.x * 0.5f, -150.0f - 250.0f * static_cast<float>(i), 0.0f};
    itemList.push_back(item);
    item->Init(i, this);
  }
  SetContentHeight(static_cast<float>(bgNum - 1) * 250.0f + 150.0f + 150.0f);
  Refresh();
}

void ShopImgView::Refresh() {
  StorageManager* storage = StorageManager::Instance();
  if (!storage) return;
  const std::vector<int32_t> ids = ShopRules::SlotIds(storage->playerData.bgList, itemList.size());
  for (size_t i = 0; i < itemList.size(); ++i)
    if (ShopBgItem* item = itemList[i].Get()) item->UpdateInfo(ids[i]);
}

void ShopImgView::OnClickItem(int /*index*/) { Refresh(); }

void ShopImgView::OnClickBuy() {
  StorageManager* storage = StorageManager::Instance();
  if (!storage) return;
  ShopPurchase::BuyRandom({&storage->playerData.bgList, bgNum, Common::buyBgCoin, CommonStr::allBgOpen,
                           [this, storage](int32_t id) {
                             storage->AddBg(id);
                             Refresh();
                           },
                           ShopBgConfirmLayer::skinPath});
}

void ShopImgView::OnClickVideo() { ShopPurchase::VideoForCoins(); }

void ShopImgView::Dump(nlohmann::json& out) const {
  ShopView::Dump(out);
  auto& slots = out["slots"] = nlohmann::json::array();
  for (const auto& ref : itemList)
    if (const ShopBgItem* item = ref.Get()) slots.push_back({{"id", item->curId}, {"selected", item->selectObj && item->selectObj->ActiveSelf()}});
}
