/*
 * Checks what the shop's skin and background pages sell: which slots show owned items, what a
 * purchase costs, which item is drawn and what a video pays. Each test writes coins and owned ids
 * into the saved record, buys or chooses through pointer taps or by calling a page's click
 * handler, and reads back the store, slots, tips and panels. Item 1 of each kind is owned without
 * being listed, so elementList and bgList hold only the further ones.
 */
#include <charconv>
#include <cmath>

#include "ShopEnv.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "shop/ShopConfirmLayer.h"
#include "shop/ShopCupView.h"
#include "shop/ShopImgView.h"
#include "shop/ShopRules.h"

namespace {

class ShopPurchaseTest : public ShopEnv {
 protected:
  void TearDown() override {
    // The random source is static and outlives a test, so an empty one is set here; otherwise a
    // fixed pick would steer the draws of later tests.
    ShopRules::SetRandomSource({});
    ShopEnv::TearDown();
  }
  // The shop must be open, and the cast is unchecked: it relies on viewList holding skins at 0 and
  // backgrounds at 1.
  ShopCupView& Skins() { return static_cast<ShopCupView&>(*ShopLayer::Inst()->viewList[0].Get()); }
  ShopImgView& Backgrounds() { return static_cast<ShopImgView&>(*ShopLayer::Inst()->viewList[1].Get()); }
  PanelBase* Panel(const char* path) { return UIManager::Instance()->GetPanel(path); }
};

TEST_F(ShopPurchaseTest, NewPlayerOwnsTheFirstOfEachWithTheMarkerOnIt) {
  StartGame();
  OpenShop();
  // Id 0 marks a slot with nothing owned in it. There are eight skin slots and nine background
  // slots.
  EXPECT_EQ(SlotIds(Skins()), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Markers(Skins()), (std::vector<bool>{true, false, false, false, false, false, false, false}));
  EXPECT_EQ(SlotIds(Backgrounds()), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Skins().itemList[1]->itemImg->Picture(), "UIpicture/eleItemPic");
  EXPECT_EQ(Backgrounds().itemList[0]->itemImg->Picture(), "UIpicture/bgItemPic001");
  EXPECT_EQ(Skins().buyTxt->GetText(), "1000");
  EXPECT_FLOAT_EQ(Skins().contentHeight, 1200.0f);
  // One column, rows 250 apart.
  EXPECT_FLOAT_EQ(Backgrounds().contentHeight, 2300.0f);
  for (size_t i = 0; i < Backgrounds().itemList.size(); ++i) {
    const eng::Vec3 at = Backgrounds().itemList[i]->GetNode()->localPosition;
    EXPECT_FLOAT_EQ(at.x, Backgrounds().itemList[0]->GetNode()->localPosition.x) << i;
    // Row 0 lies at -150 and row 8 at -150 - 2000 = -2150, which leaves 150 below the last row's
    // position to the content height of 2300.
    EXPECT_FLOAT_EQ(at.y, -150.0f - 250.0f * static_cast<float>(i)) << i;
  }
}

TEST_F(ShopPurchaseTest, PriceIsPaidWithExactlyEnoughCoinsAndRefusedWithOneFewer) {
  const struct {
    int page;
    const char* buyButton;
    const char* confirmPath;
    const char* picturePrefix;
  } pages[] = {
      {0, "viewport/viewRoot/cupPage/actions/buyBtn", ShopCupConfirmLayer::skinPath,
       "UIpicture/eleItemPic00"},
      {1, "viewport/viewRoot/bgPage/actions/buyBtn", ShopBgConfirmLayer::skinPath, "UIpicture/bgItemPic00"},
  };
  for (const auto& page : pages) {
    // The two sides of the 1000-coin price. Each of the four runs starts a game of its own, so no
    // purchase carries over.
    for (int coins : {999, 1000}) {
      StartWith([coins](StorageData& d) { d.coin = coins; });
      OpenShop();
      ShopLayer::Inst()->ScrollToTap(page.page);
      Frames(14);
      Tap(page.buyButton);
      const std::vector<int32_t>& owned =
          page.page == 0 ? Storage().playerData.elementList : Storage().playerData.bgList;
      // A refusal must leave no trace but the tip: no coin taken, no item added, no confirm panel.
      if (coins == 999) {
        EXPECT_EQ(Storage().playerData.coin, 999);
        EXPECT_TRUE(owned.empty());
        EXPECT_EQ(Tips(), (std::vector<std::string>{"Oops, not enough coins"}));
        EXPECT_EQ(Panel(page.confirmPath), nullptr);
      } else {
        EXPECT_EQ(Storage().playerData.coin, 0);
        ASSERT_EQ(owned.size(), 1u);
        // Item 1 is already owned, so the draw starts at 2 and ends at the last id, 8 for skins
        // and 9 for backgrounds.
        EXPECT_GE(owned[0], 2);
        EXPECT_LE(owned[0], page.page == 0 ? 8 : 9);
        auto* confirm = dynamic_cast<ShopConfirmLayer*>(Panel(page.confirmPath));
        ASSERT_NE(confirm, nullptr) << page.confirmPath;
        Frame();
        EXPECT_EQ(confirm->shownId, owned[0]);
        // The prefix already ends in two zeros and ids have one digit, so skin 5 gives
        // "UIpicture/eleItemPic005".
        EXPECT_EQ(confirm->icon->Picture(), page.picturePrefix + std::to_string(owned[0]));
        // The new item fills the second slot; the one in use keeps the marker.
        EXPECT_EQ(page.page == 0 ? SlotIds(Skins())[1] : SlotIds(Backgrounds())[1], owned[0]);
        EXPECT_EQ(page.page == 0 ? Storage().GetCurElement() : Storage().GetCurBg(), 1);
        confirm->OnClickConfirm();
        Frame();
        EXPECT_EQ(Panel(page.confirmPath), nullptr);
        EXPECT_NE(ShopLayer::Inst(), nullptr) << "confirming leaves the shop open";
      }
      Stop();
    }
  }
}

TEST_F(ShopPurchaseTest, SeventhSkinIsTheOneMissingAndTheEighthTryTakesNothing) {
  // With skin 1 these six make seven of eight, so only 5 is left and the result is certain without
  // a fixed random source. The 2500 coins would pay for two purchases, so the second is refused
  // for want of skins, not of money.
  StartWith([](StorageData& d) {
    d.coin = 2500;
    d.elementList = {8, 2, 6, 3, 7, 4};
  });
  OpenShop();
  Skins().OnClickBuy();
  EXPECT_EQ(Storage().playerData.elementList, (std::vector<int32_t>{8, 2, 6, 3, 7, 4, 5}));
  EXPECT_EQ(Storage().playerData.coin, 1500);
  // Owned skins fill the slots in the order they were bought, not by id.
  EXPECT_EQ(SlotIds(Skins()), (std::vector<int>{1, 8, 2, 6, 3, 7, 4, 5}));
  // Closes the first purchase's panel, so that the null check at the end speaks of the second try
  // alone.
  UIManager::Instance()->ClosePanel(ShopCupConfirmLayer::skinPath);
  Frame();
  Skins().OnClickBuy();
  EXPECT_EQ(Storage().playerData.coin, 1500);
  EXPECT_EQ(Tips().back(), "More to come!");
  EXPECT_EQ(Panel(ShopCupConfirmLayer::skinPath), nullptr);
}

TEST_F(ShopPurchaseTest, BackgroundsOwnedBesidesTheFirstAreNeverDrawnAgain) {
  std::vector<int32_t> drawn;
  // Of the ids 2 to 9, owning 7 and 9 leaves six: 2, 3, 4, 5, 6 and 8. Forcing each index in turn
  // walks the whole pool, so pick 0 gives 2 and pick 5 gives 8.
  for (size_t pick = 0; pick < 6; ++pick) {
    ShopRules::SetRandomSource([pick](size_t count) {
      EXPECT_EQ(count, 6u);
      return pick;
    });
    StartWith([](StorageData& d) {
      d.coin = 1000;
      d.bgList = {7, 9};
    });
    OpenShop();
    EXPECT_EQ(SlotIds(Backgrounds()), (std::vector<int>{1, 7, 9, 0, 0, 0, 0, 0, 0}));
    Backgrounds().OnClickBuy();
    ASSERT_EQ(Storage().playerData.bgList.size(), 3u);
    drawn.push_back(Storage().playerData.bgList.back());
    Stop();
  }
  EXPECT_EQ(drawn, (std::vector<int32_t>{2, 3, 4, 5, 6, 8}));
}

// The skins page writes its bottom limit as the console shows numbers, shortest text first
// ("510", "802.3333"), never with six fixed decimals ("802.333313") that no other line uses.
TEST_F(ShopPurchaseTest, SkinsPageLogsItsBottomLimitAsAPlainNumber) {
  StartGame();
  // The capture must exist before the shop opens, since the page writes its line while opening.
  eng::LogCapture log;
  OpenShop();
  const std::string prefix = "ShopCupView maxDragPosY=";
  std::string number;
  // If several lines match, the last one counts.
  for (const eng::LogLine& line : log.Lines())
    if (line.text.rfind(prefix, 0) == 0) number = line.text.substr(prefix.size());
  ASSERT_FALSE(number.empty()) << "no line " << prefix;
  float read = 0.0f;
  // Checking the end pointer as well as the error code rejects text after the number, which
  // from_chars alone would accept.
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), read);
  EXPECT_TRUE(ec == std::errc() && end == number.data() + number.size()) << number;
  EXPECT_EQ(read, Skins().maxDragPosY);
  if (number.find('.') != std::string::npos) {
    // The shortest such text: one digit fewer reads as another number.
    std::string shorter = number.substr(0, number.size() - 1);
    // Cutting "510.5" leaves "510.", so the bare point goes too and "510" is read.
    if (shorter.back() == '.') shorter.pop_back();
    float less = 0.0f;
    std::from_chars(shorter.data(), shorter.data() + shorter.size(), less);
    EXPECT_NE(less, read) << number << " has digits to spare";
  }
  // A point appears exactly when the limit has a fraction: 510 is written without one, 802.3333
  // with one.
  EXPECT_EQ(number.find('.') == std::string::npos, Skins().maxDragPosY == std::floor(Skins().maxDragPosY))
      << number;
}

TEST_F(ShopPurchaseTest, TappingAnOwnedSlotMovesTheMarkerAndAnEmptyOneDoesNothing) {
  StartWith([](StorageData& d) {
    d.elementList = {4};
    d.bgList = {6};
  });
  OpenShop();
  // Slot 2 is empty because only skins 1 and 4 are owned. It is tapped while skin 1 is in use, so
  // a wrong change would show.
  Tap("viewport/viewRoot/cupPage/list/listRoot/ShopCupItem#2");
  EXPECT_EQ(Storage().GetCurElement(), 1);
  Tap("viewport/viewRoot/cupPage/list/listRoot/ShopCupItem#1");
  EXPECT_EQ(Storage().GetCurElement(), 4);
  EXPECT_EQ(Markers(Skins()), (std::vector<bool>{false, true, false, false, false, false, false, false}));
  Tap("tabs/tab2");
  Frames(14);
  Tap("viewport/viewRoot/bgPage/list/listRoot/ShopBgItem#1");
  EXPECT_EQ(Storage().GetCurBg(), 6);
  EXPECT_TRUE(Backgrounds().itemList[1]->selectObj->ActiveSelf());
  EXPECT_FALSE(Backgrounds().itemList[0]->selectObj->ActiveSelf());
}

TEST_F(ShopPurchaseTest, VideoButtonsPayOnlyForAFinishedVideo) {
  const struct {
    eng::PlatformKind platform;  // desktops reward at once; this build's phones have no video
    int coins;
  } cases[] = {{eng::PlatformKind::Other, 400}, {eng::PlatformKind::Android, 0}};
  for (const auto& c : cases) {
    StartGame();
    eng::SetCurrentPlatform(c.platform);
    OpenShop();
    Skins().OnClickVideo();
    // Both pages' handlers run before the check, so 400 is the sum of the two rewards.
    Backgrounds().OnClickVideo();
    EXPECT_EQ(Storage().playerData.coin, c.coins);
    // The platform setting outlasts the game, so it is put back before the next case. The EXPECT
    // above does not return on failure, so this line is still reached.
    eng::SetCurrentPlatform(eng::PlatformKind::Other);
    Stop();
  }
}

}  // namespace
