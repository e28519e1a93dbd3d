#include "shop/ShopCupView.h"

#include "engine/core/NumberText.h"
#include "app/Common.h"
#include "shop/ShopConfirmLayer.h"
#include "storage/StorageManager.h"

namespace {
const eng::Registrar<ShopEleItem> itemRegistrar([](auto& type) { ShopEleItem::BindItemFieldsFor(type); });
const eng::Registrar<ShopCupView> pageRegistrar([](auto& type) { ShopCupView::BindPageFields(type); });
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
  // Two columns, rows 300 apart.
  MakeSlots(kItemPrefab, eleNum, Common::buyEleCoin, [](int i, eng::Vec2 area) {
    const float x = i % 2 == 0 ? area.x * 0.25f + 30.0f : area.x * 0.75f - 30.0f;
    return eng::Vec3{x, -150.0f - 300.0f * static_cast<float>(i / 2), 0.0f};
  });
  SetContentHeight(static_cast<float>((eleNum - 1) / 2) * 300.0f + 150.0f + 150.0f);
  eng::Log::Info("ShopCupView maxDragPosY=" + eng::ShortNumberText(maxDragPosY));
  Refresh();
}

const std::vector<int32_t>& ShopCupView::Bought() const {
  static const std::vector<int32_t> none;
  StorageManager* storage = StorageManager::Instance();
  return storage ? storage->playerData.elementList : none;
}

void ShopCupView::OnClickItem(int index) {
  eng::Log::Info("ShopCupView OnClickCoin index=" + std::to_string(index));
  Refresh();
}

void ShopCupView::OnClickBuy() {
  StorageManager* storage = StorageManager::Instance();
  if (!storage) return;
  ShopPurchase::BuyRandom({&storage->playerData.elementList, eleNum, Common::buyEleCoin,
                           CommonStr::allAnimalOpen,
                           [this, storage](int32_t id) {
                             storage->AddElement(id);
                             Refresh();
                           },
                           ShopCupConfirmLayer::skinPath});
}
