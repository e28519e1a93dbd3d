/*
 * Checks what the game shows and keeps once the shop is left by its close button, by OK or by the
 * back key. Each test starts from an edited saved record, opens the shop, usually taps slots or
 * tabs, leaves, and then compares the board, the background, the music or the panels with what was
 * there before. Two of the skin tests hold the Image from BoardUnit across the visit, so they need
 * the same board node to live through it.
 */
#include "ShopEnv.h"
#include "engine/audio/Audio.h"
#include "engine/input/Keys.h"
#include "shop/ShopConfirmLayer.h"
#include "puzzle/Element.h"
#include "puzzle/GameManager.h"
#include "puzzle/Glass.h"
#include "engine/platform/Prefs.h"

namespace {

class ShopLeaveTest : public ShopEnv {
 protected:
  // Taps the first pour the rules allow on the board, as a player would; false when none.
  bool PourSomething() {
    const auto& glasses = GameManager::Instance()->glassList;
    for (size_t s = 0; s < glasses.size(); ++s)
      for (size_t d = 0; d < glasses.size(); ++d) {
        const Glass* a = glasses[s];
        const Glass* b = glasses[d];
        // A pour needs two different glasses, water in the source and room in the target. The
        // order of the checks matters: the next line asks for top water types only once the source
        // is known to hold water, and asks the target only if it is not empty.
        if (s == d || a->isEmpty() || b->getLeftNum() <= 0) continue;
        if (!b->isEmpty() && b->getTopWaterType() != a->getTopWaterType()) continue;
        TapNode(*a->GetNode());
        Frames(20);
        TapNode(*b->GetNode());
        // Returns right after the tap on the target, so the caller must run more frames before it
        // reads the board.
        return true;
      }
    return false;
  }
  // Tap finds nodes by path under the shop only; this one takes a node from anywhere in the scene,
  // such as a glass.
  void TapNode(const eng::Node& node) {
    const eng::Vec2 c = Centre(node);
    Pointer(eng::PointerAction::Press, c);
    Pointer(eng::PointerAction::Release, c);
  }
};

// A unit on the board that shows water, or none.
eng::Image* BoardUnit(eng::Scene& scene) {
  std::vector<Element*> units;
  scene.Find("Main/Canvas/gameLayer")->GetComponentsInChildren(units);
  // Empty units and units under an inactive node are passed over, since a redraw could not be
  // judged by them. The Image belongs to the running scene, so fetch it again after a Restart.
  for (Element* e : units)
    if (e->curType != WaterType::Empty && e->GetNode()->ActiveInHierarchy() && e->image.Get())
      return e->image.Get();
  return nullptr;
}

// The units of every glass on the board, bottom first.
std::vector<std::vector<int>> BoardUnits() {
  // A copy in plain ints, so a snapshot taken before the shop opens can be compared with == after
  // it closes.
  std::vector<std::vector<int>> out;
  for (Glass* g : GameManager::Instance()->glassList) {
    auto& units = out.emplace_back();
    for (WaterType w : g->myWaterList) units.push_back(static_cast<int>(w));
  }
  return out;
}

// Slot i of the skins page, by its node.
std::string SkinSlot(int i) {
  // Slots count from 0: slot 0 holds skin 1, which every player owns, and slot 1 the first entry
  // of elementList.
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
  // The skin in use goes 1, 3, 1, so at the close it equals the one at the opening. The mark
  // survives only if the redraw depends on that net change and not on a slot having been tapped.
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
  // Fourteen frames, about 0.23 s, let the strip reach the new page, because Tap aims at where the
  // slot is on screen at that moment.
  Frames(14);
  Tap(BgSlot(1));
  // The tap chooses background 4, but the screen keeps the old one until the shop closes.
  EXPECT_EQ(UIManager::Instance()->curBgId, 1);
  Tap("top/closeBtn");
  EXPECT_EQ(UIManager::Instance()->curBgId, 4);
  EXPECT_EQ(UIManager::Instance()->bgImage->Picture(), "UIpicture/game_bg_04");
}

// OK used to rebuild the level (a free restart that threw away the pours made) and to leave
// the old background, the old units and the shop's music; it leaves as the close button does.
TEST_F(ShopLeaveTest, OkKeepsTheBoardAndShowsTheChosenBackgroundAndSkin) {
  StartWith([](StorageData& d) {
    d.bgList = {4};
    d.elementList = {3};
    d.curLevel = d.maxLevel = 2;
  });
  ASSERT_TRUE(PourSomething());
  // A second and a half for the pour to end, so that the snapshot and the single history entry are
  // final before the shop opens.
  Frames(90);
  GameManager* game = GameManager::Instance();
  const auto board = BoardUnits();
  ASSERT_EQ(game->history.size(), 1u);
  OpenShop();
  EXPECT_EQ(eng::Audio::CurrentMusic(), "Music/shop");
  Tap(SkinSlot(1));
  Tap("tabs/tab2");
  Frames(14);
  Tap(BgSlot(1));
  Tap("okBtn");
  Frame();
  EXPECT_EQ(ShopLayer::Inst(), nullptr);
  EXPECT_EQ(BoardUnits(), board) << "the pours are kept";
  EXPECT_EQ(game->history.size(), 1u) << "and can still be undone";
  EXPECT_EQ(UIManager::Instance()->curBgId, 4);
  EXPECT_EQ(UIManager::Instance()->bgImage->Picture(), "UIpicture/game_bg_04");
  eng::Image* unit = BoardUnit(*scene);
  ASSERT_NE(unit, nullptr);
  EXPECT_NE(unit->Picture().find(game->GetCurElementCfg().name), std::string::npos) << unit->Picture();
  EXPECT_EQ(eng::Audio::CurrentMusic(), "Music/game");

  // The next start shows the record's background, not an older remembered one.
  eng::Prefs::SetInt(UIManager::CUR_BG_ID, 2);
  // The test itself saves nothing after the taps, so background 4 must come from what the shop
  // stored.
  Restart();
  Frame();
  EXPECT_EQ(UIManager::Instance()->curBgId, 4);
  EXPECT_EQ(UIManager::Instance()->bgImage->Picture(), "UIpicture/game_bg_04");
}

TEST_F(ShopLeaveTest, ReopenedShopStartsOnPageOneWithFreshEntryState) {
  StartWith([](StorageData& d) { d.elementList = {3}; });
  // A pointer, because the second opening gives another ShopLayer; the first must not be used
  // after its close.
  ShopLayer* shop = &OpenShop();
  Tap(SkinSlot(1));
  Tap("tabs/tab3");
  Frames(14);
  Tap("top/closeBtn");
  Frame();
  shop = &OpenShop();
  EXPECT_EQ(shop->curViewIndex, 0);
  EXPECT_FLOAT_EQ(shop->StripX(), 0.0f);
  // The record began with skin 1 and the first visit chose 3. The second visit must start from 3,
  // or its close would compare against a stale skin.
  EXPECT_EQ(shop->enterElement, 3);
}

TEST_F(ShopLeaveTest, BackKeyClosesTheConfirmPanelThenTheShop) {
  StartWith([](StorageData& d) { d.coin = 1000; });
  OpenShop();
  Tap("viewport/viewRoot/cupPage/actions/buyBtn");
  Frame();
  ASSERT_NE(UIManager::Instance()->GetPanel(ShopCupConfirmLayer::skinPath), nullptr);
  auto back = [this] {
    eng::Keys::Press("escape");
    Frame();
    // Ends the press after one frame. If it still counted in the next frame, the same press could
    // close the shop as well as the confirm panel.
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
