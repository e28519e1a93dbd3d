/*
 * Lays the cup skins out in a two-column grid, sizes the scroll list to fit and refreshes the
 * slots on start and on a tap.
 */
#include "shop/ShopCupView.h"

#include "engine/core/NumberText.h"

namespace {
const eng::Registrar<ShopEleItem> itemRegistrar([](auto& type) { ShopEleItem::BindItemFieldsFor(type); });
const eng::Registrar<ShopCupView> pageRegistrar([](auto& type) { ShopCupView::BindPageFields(type); });
}  // namespace

void ShopCupView::Start() {
  eleNum = 8;
  // Two columns, rows 300 apart.
  MakeSlots(eleNum, [](int i, eng::Vec2 area) {
    // Slot 3 falls in the right column, second row: y = -150 - 300 = -450.
    const float x = i % 2 == 0 ? area.x * 0.25f + 30.0f : area.x * 0.75f - 30.0f;
    return eng::Vec3{x, -150.0f - 300.0f * static_cast<float>(i / 2), 0.0f};
  });
  // For eight slots, 7 / 2 gives 3 row steps, so the height is 900 + 300 = 1200.
  SetContentHeight(static_cast<float>((eleNum - 1) / 2) * 300.0f + 150.0f + 150.0f);
  eng::Log::Info("ShopCupView maxDragPosY=" + eng::ShortNumberText(maxDragPosY));
  Refresh();
}

void ShopCupView::OnClickItem(int index) {
  eng::Log::Info("ShopCupView OnClickCoin index=" + std::to_string(index));
  Refresh();
}
