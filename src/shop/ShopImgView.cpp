#include "shop/ShopImgView.h"

#include "app/Common.h"
#include "shop/ShopConfirmLayer.h"
#include "storage/StorageManager.h"

namespace {
constexpr float kRowStep = 250.0f;

const eng::Registrar<ShopBgItem> itemRegistrar([](auto& type) { ShopBgItem::BindItemFieldsFor(type); });
const eng::Registrar<ShopImgView> pageRegistrar([](auto& type) { ShopImgView::BindPageFields(type); });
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
  // One column down the middle of the page, rows 250 apart, in the order gained.
  MakeSlots(kItemPrefab, bgNum, Common::buyBgCoin, [](int i, eng::Vec2 area) {
    return eng::Vec3{area.x * 0.5f, -150.0f - kRowStep * static_cast<float>(i), 0.0f};
  });
  SetContentHeight(static_cast<float>(bgNum - 1) * kRowStep + 150.0f + 150.0f);
  Refresh();
}

const std::vector<int32_t>& ShopImgView::Bought() const {
  static const std::vector<int32_t> none;
  StorageManager* storage = StorageManager::Instance();
  return storage ? storage->playerData.bgList : none;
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
