#include "shop/ShopImgView.h"

namespace {
constexpr int kColumns = 3;
constexpr float kColumnStep = 225.0f;
constexpr float kRowStep = 260.0f;

const bool registered = [] {
  auto item = eng::Registry::Get().Register<ShopBgItem>("ShopBgItem");
  ShopBgItem::BindItemFieldsFor(item);
  ShopImgView::RegisterPage("ShopImgView");
  return true;
}();
}  // namespace

void ShopImgView::Start() {
  bgNum = 9;
  // Three columns across the page, filled row by row so the slot order reads as the purchase
  // order; rows 260 apart.
  MakeSlots(bgNum, [](int i, eng::Vec2 area) {
    const float x = area.x * 0.5f + kColumnStep * static_cast<float>(i % kColumns - 1);
    return eng::Vec3{x, -150.0f - kRowStep * static_cast<float>(i / kColumns), 0.0f};
  });
  SetContentHeight(static_cast<float>((bgNum - 1) / kColumns) * kRowStep + 150.0f + 150.0f);
  Refresh();
}
