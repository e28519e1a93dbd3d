#include "shop/ShopImgView.h"

namespace {
constexpr float kRowStep = 250.0f;

const eng::Registrar<ShopBgItem> itemRegistrar([](auto& type) { ShopBgItem::BindItemFieldsFor(type); });
const eng::Registrar<ShopImgView> pageRegistrar([](auto& type) { ShopImgView::BindPageFields(type); });
}  // namespace

void ShopImgView::Start() {
  bgNum = 9;
  // One column down the middle of the page, rows 250 apart, in the order gained.
  MakeSlots(bgNum, [](int i, eng::Vec2 area) {
    return eng::Vec3{area.x * 0.5f, -150.0f - kRowStep * static_cast<float>(i), 0.0f};
  });
  SetContentHeight(static_cast<float>(bgNum - 1) * kRowStep + 150.0f + 150.0f);
  Refresh();
}
