/*
 * Checks what the board, background and music show once the shop is left, against what was chosen
 * inside it. Each test starts the game from a stored record, opens the shop, taps nodes by path
 * and leaves by the close button, the OK button or the escape key. A tap on a slot changes the
 * stored choice at once, while the scene behind the shop keeps its old look until the close.
 * Leaving by OK keeps the old background and the shop's music.
 */
#include "ShopEnv.h"
#include "engine/audio/Audio.h"
#include "engine/input/Keys.h"
#include "shop/ShopConfirmLayer.h"
#include "puzzle/Element.h"
#include "puzzle/GameManager.h"

namespace {

using ShopLeaveTest = ShopEnv;

// A unit on the board that shows water, or none.
eng::Image* BoardUnit(eng::Scene& scene) {
  std::vector<Element*> units;
  scene.Find("Main/Canvas/gameLayer")->GetComponentsInChildren(units);
  // Takes the first match, or null if no unit holds water. Call it after StartWith, which restarts
  // the game.
  for (Element* e : units)
    if (e->curType != WaterType::Empty && e->GetNode()->ActiveInHierarchy() && e->image.Get())
      return e->image.Get();
  return nullptr;
}

// Slot i of the skins page, by its node.
std::string SkinSlot(int i) {
  // Slots count from 0, and slot 0 is the default skin. With elementList {3}, slot 1 is skin 3.
  return "viewport/viewRoot/cupPage/list/listRoot/ShopCupItem#" + std::to_string(i);
}
std::string BgSlot(int i) { return "viewport/viewRoot/bgPage/list/listRoot/ShopBgItem#" + std::to_string(i); }

TEST_F(ShopLeaveTest, CloseAfterANewSkinRedrawsTheBoardInIt) {
  StartWith([](StorageData& d) { d.elementList = {3}; });
  eng::Image* unit = BoardUnit(*scene);
  ASSERT_NE(unit, nullptr);
  const std::string before = unit->Picture();
  OpenShop();
  Tap(SkinSlot(1));
  EXPECT_EQ(Storage().GetCurElement(), 3);
  EXPECT_EQ(unit->Picture(), before) << "the board changes only when the shop closes";
  Tap("top/closeBtn");
  // Tests that expect the shop to be gone run one more frame after the tap before they look for
  // it.
  Frame();
  EXPECT_EQ(ShopLayer::Inst(), nullptr);
  EXPECT_NE(unit->Picture(), before);
  EXPECT_NE(unit->Picture().find(GameManager::Instance()->GetCurElementCfg().name), std::string::npos)
      << unit->Picture();
  EXPECT_EQ(eng::Audio::CurrentMusic(), "Music/game");
}

TEST_F(ShopLeaveTest, ChoosingASkinAndChoosingBackRedrawsNothing) {
  StartWith([](StorageData& d) { d.elementList = {3}; });
  eng::Image* unit = BoardUnit(*scene);
  ASSERT_NE(unit, nullptr);
  // A mark that only a redraw would wipe.
  unit->SetPicture("UIpicture/not_redrawn");
  OpenShop();
  Tap(SkinSlot(1));
  // Back to skin 1, the one worn on entry. What counts at the close is the difference from entry,
  // not that taps were made.
  Tap(SkinSlot(0));
  Tap("top/closeBtn");
  Frame();
  EXPECT_EQ(Storage().GetCurElement(), 1);
  EXPECT_EQ(unit->Picture(), "UIpicture/not_redrawn");
}

TEST_F(ShopLeaveTest, CloseAfterANewBackgroundShowsIt) {
  StartWith([](StorageData& d) { d.bgList = {4}; });
  OpenShop();
  Tap("tabs/tab2");
  // 14 frames, about 0.23 s, let the pages finish sliding, so the slot is in place when Tap works
  // out its centre.
  Frames(14);
  Tap(BgSlot(1));
  // The choice is made, but the screen still shows background 1 while the shop is open.
  EXPECT_EQ(UIManager::Instance()->curBgId, 1);
  Tap("top/closeBtn");
  EXPECT_EQ(UIManager::Instance()->curBgId, 4);
  EXPECT_EQ(UIManager::Instance()->bgImage->Picture(), "UIpicture/game_bg_04");
}

TEST_F(ShopLeaveTest, OkAfterANewBackgroundLeavesTheOldOneAndTheShopMusic) {
  StartWith([](StorageData& d) { d.bgList = {4}; });
  OpenShop();
  EXPECT_EQ(eng::Audio::CurrentMusic(), "Music/shop");
  Tap("tabs/tab2");
  Frames(14);
  Tap(BgSlot(1));
  Tap("okBtn");
  Frame();
  EXPECT_EQ(ShopLayer::Inst(), nullptr);
  // The store already has 4 while the screen manager stays at 1, so the two differ after OK.
  EXPECT_EQ(Storage().GetCurBg(), 4);
  EXPECT_EQ(UIManager::Instance()->curBgId, 1);
  EXPECT_EQ(UIManager::Instance()->bgImage->Picture(), "UIpicture/game_bg_01");
  EXPECT_EQ(eng::Audio::CurrentMusic(), "Music/shop");
}

TEST_F(ShopLeaveTest, ReopenedShopStartsOnPageOneWithFreshEntryState) {
  StartWith([](StorageData& d) { d.elementList = {3}; });
  ShopLayer* shop = &OpenShop();
  Tap(SkinSlot(1));
  // Leaves from the third page; otherwise the checks for page 0 and strip position 0 would prove
  // nothing.
  Tap("tabs/tab3");
  Frames(14);
  Tap("top/closeBtn");
  Frame();
  shop = &OpenShop();
  EXPECT_EQ(shop->curViewIndex, 0);
  EXPECT_FLOAT_EQ(shop->StripX(), 0.0f);
  // The first visit began with skin 1 and chose 3, so a value left over from it would be 1.
  EXPECT_EQ(shop->enterElement, 3);
}

TEST_F(ShopLeaveTest, BackKeyClosesTheConfirmPanelThenTheShop) {
  StartWith([](StorageData& d) { d.coin = 1000; });
  OpenShop();
  Tap("viewport/viewRoot/cupPage/actions/buyBtn");
  Frame();
  ASSERT_NE(UIManager::Instance()->GetPanel(ShopCupConfirmLayer::skinPath), nullptr);
  // EndFrame clears the key before the second frame. Without it that frame could read the same
  // press again and close the shop as well.
  auto back = [this] {
    eng::Keys::Press("escape");
    Frame();
    eng::Keys::EndFrame();
    Frame();
  };
  back();
  EXPECT_EQ(UIManager::Instance()->GetPanel(ShopCupConfirmLayer::skinPath), nullptr);
  EXPECT_NE(ShopLayer::Inst(), nullptr) << "one key closes one panel";
  back();
  EXPECT_EQ(ShopLayer::Inst(), nullptr);
  EXPECT_EQ(eng::Audio::CurrentMusic(), "Music/game") << "closed as by its close button";
}

}  // namespace
