#include <cmath>

#include "ScreensEnv.h"
#include "engine/ui/Image.h"
#include "app/Common.h"
#include "puzzle/GuideManager.h"
#include "shop/ShopLayer.h"

namespace screens_test {
namespace {

class GuideTest : public ScreensEnv {
 protected:
  GuideManager& Guide() { return *GuideManager::Instance(); }
  // The glass the hand points at (its x sits 70 to the right of the glass), -1 for no hand.
  int HandGlass() {
    eng::Node* hand = Guide().curHand.Get();
    if (!hand) return -1;
    for (size_t i = 0; i < game->glassList.size(); ++i)
      if (std::fabs(hand->WorldPosition().x - game->glassList[i]->GetNode()->WorldPosition().x - 70.0f) <
          0.5f)
        return static_cast<int>(i);
    return -2;
  }
  // The picture on the HUD's guide image, "" while it is hidden.
  std::string Picture() const {
    eng::Image* image = hud->guideImg.Get();
    return image->GetNode()->ActiveSelf() ? image->Picture() : "";
  }
};

// Level 1's script: each tap off the script is swallowed; each tap on it takes its course
// and moves the hand and the picture on.
TEST_F(GuideTest, ThePourScriptSwallowsEveryTapOffItsPath) {
  Boot(kTutorial);
  struct Row {
    int tap;
    bool swallowed;
    int guideIndex, selectIndex, hand;
    const char* picture;
  } rows[] = {
      {-1, false, 0, -1, 2, "UIpicture/new_tanban_01"},
      {0, true, 0, -1, 2, "UIpicture/new_tanban_01"},
      {1, true, 0, -1, 2, "UIpicture/new_tanban_01"},
      {2, false, 1, 2, 1, "UIpicture/new_tanban_02"},
      // Putting glass 2 down is off the script too.
      {2, true, 1, 2, 1, "UIpicture/new_tanban_02"},
      {0, true, 1, 2, 1, "UIpicture/new_tanban_02"},
      {1, false, 2, -1, 2, "UIpicture/new_tanban_03"},
      {0, true, 2, -1, 2, "UIpicture/new_tanban_03"},
      {2, false, 3, 2, 0, ""},
      {0, false, 4, -1, -1, ""},
  };
  for (const Row& s : rows) {
    SCOPED_TRACE("tap " + std::to_string(s.tap) + " at step " + std::to_string(Guide().guideIndex));
    const auto before = Board();
    if (s.tap >= 0) {
      TapGlass(s.tap);
      Step(1.0f);
    }
    EXPECT_TRUE(Guide().isGuiding);
    EXPECT_EQ(Guide().guideIndex, s.guideIndex);
    EXPECT_EQ(game->selectIndex, s.selectIndex);
    EXPECT_EQ(HandGlass(), s.hand);
    EXPECT_EQ(Picture(), s.picture);
    if (s.swallowed) {
      EXPECT_EQ(Board(), before);
    }
  }
  // The two pours won the level; from step 4 on nothing is swallowed.
  EXPECT_EQ(Units(G(0)), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_TRUE(game->IsWinLocked());
  EXPECT_FALSE(Guide().SelectOne(GameManager::NOT_SELECT, 1));
}

TEST_F(GuideTest, RestartingLevelOneStartsTheScriptAgain) {
  Boot(kTutorial);
  TapGlass(2);
  Step(0.3f);
  TapGlass(1);
  Step(1.0f);
  ASSERT_EQ(Guide().guideIndex, 2);
  TapHud("restartBtn");
  TapHud("refreshLayer/videoBtn");
  EXPECT_EQ(Guide().guideIndex, 0);
  EXPECT_EQ(HandGlass(), 2);
  EXPECT_EQ(Picture(), "UIpicture/new_tanban_01");
  // One hand only: the old one went with the rebuild.
  Step(0.1f);
  int hands = 0;
  for (const auto& child : ui->uiLayer->Children()) hands += child->Name() == "Hand" ? 1 : 0;
  EXPECT_EQ(hands, 1);
  TapGlass(0);
  EXPECT_EQ(game->selectIndex, GameManager::NOT_SELECT);
}

// An undo left the script waiting for a pour the rules refused (glass 2's top no longer
// matched glass 0's), and all guidance was gone. It goes back to the board's step.
TEST_F(GuideTest, UndoInThePourScriptPutsTheScriptBackInStepWithTheBoard) {
  Boot(kTutorial);
  const auto start = Board();
  struct Row {
    const char* tap;  // a glass index, or "undo"
    int guideIndex, hand;
    const char* picture;
  } rows[] = {
      {"2", 1, 1, "UIpicture/new_tanban_02"},
      {"1", 2, 2, "UIpicture/new_tanban_03"},
      {"undo", 0, 2, "UIpicture/new_tanban_01"},
      {"2", 1, 1, "UIpicture/new_tanban_02"},
      {"1", 2, 2, "UIpicture/new_tanban_03"},
      {"2", 3, 0, ""},
      {"undo", 0, 2, "UIpicture/new_tanban_01"},
      {"2", 1, 1, "UIpicture/new_tanban_02"},
      {"1", 2, 2, "UIpicture/new_tanban_03"},
      {"2", 3, 0, ""},
      {"0", 4, -1, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("tap ") + r.tap + " at step " + std::to_string(Guide().guideIndex));
    if (std::string(r.tap) == "undo")
      TapHud("backBtn");
    else
      TapGlass(std::stoi(r.tap));
    Step(1.0f);
    EXPECT_EQ(Guide().guideIndex, r.guideIndex);
    EXPECT_EQ(HandGlass(), r.hand);
    EXPECT_EQ(Picture(), r.picture);
    if (std::string(r.tap) == "undo") {
      EXPECT_EQ(Board(), start);
    }
  }
  EXPECT_TRUE(game->IsWinLocked()) << "the script led to the win";
}

// After a restored record laid out a higher level, level 1's card stayed over the board.
TEST_F(GuideTest, ALevelBuiltFromARestoredRecordHidesTheTutorial) {
  Boot(kTutorial);
  ASSERT_EQ(Picture(), "UIpicture/new_tanban_01");
  StorageData server = storage->playerData;
  server.userId = "abc";
  server.maxLevel = server.curLevel = kOpenBoard;
  storage->CheckServerData(ToJson(server));
  Step(0.1f);
  TapPath("Main/Canvas/dialogLayer/ChangeAcountLayer/bg/okBtn");
  Step(0.1f);
  EXPECT_EQ(game->glassList.size(), 4u) << "level 2 is laid out";
  EXPECT_FALSE(Guide().isGuiding);
  EXPECT_EQ(Picture(), "");
  EXPECT_EQ(Guide().curHand.Get(), nullptr);
}

TEST_F(GuideTest, LaterLevelsSwallowNothing) {
  Boot(kOpenBoard);
  EXPECT_FALSE(Guide().isGuiding);
  EXPECT_EQ(Guide().curHand.Get(), nullptr);
  TapGlass(1);
  EXPECT_EQ(game->selectIndex, 1);
}

// The finger points at the shop button at each level build from level 8 on, until a ticket
// has ever been owned (bought or given, running or run out).
TEST_F(GuideTest, TheTicketFingerPointsAtTheShopWhileDue) {
  struct Case {
    const char* name;
    int maxLevel;
    bool ticket;
    bool finger;
  } cases[] = {
      {"highest level 7", 7, false, false},
      {"highest level 8, no ticket", 8, false, true},
      {"highest level 8, a ticket run out", 8, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    keepTicketTutorial = true;
    if (c.ticket) {
      storage->BuyTicketFree(GoodId::Ticket1);
      nowMs += 3'600'000;
      ASSERT_LE(storage->GetNoAdLeftTime(), 0);
    }
    Boot(kOpenBoard, 0, c.maxLevel);
    EXPECT_EQ(Guide().needGuideTicket(), c.finger);
    EXPECT_EQ(ui->guideMask->ActiveSelf(), c.finger);
    EXPECT_EQ(ui->guideRecObj.Get() == ui->shopObj.Get(), c.finger);
    EXPECT_EQ(ui->guideTips[0]->ActiveSelf(), c.finger);
    // Again at the next build.
    ui->HideGuide();
    game->Restart();
    EXPECT_EQ(ui->guideMask->ActiveSelf(), c.finger);
    // The finger leaves only the shop button to tap, and the shop opens.
    if (c.finger) {
      TapGlass(0);
      PressKey("r");
      EXPECT_EQ(game->selectIndex, GameManager::NOT_SELECT);
      EXPECT_EQ(hud->StateOf(UiLayer::Offer::Refresh), UiLayer::OfferState::Hidden);
      TapPath(ui->shopObj->Path());
      EXPECT_NE(ui->GetPanel(UiLayer::kShopPanel), nullptr);
    }
  }
}

// The shop's steps: opening the shop moves the finger to its first guide target; the next
// one follows while the tutorial is due, the last one always.
TEST_F(GuideTest, TheShopStepsFollowTheShopsTargets) {
  keepTicketTutorial = true;
  Boot(kOpenBoard, 0, 8);
  TapPath(ui->shopObj->Path());
  Step(0.5f);
  ShopLayer* shop = ShopLayer::Inst();
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(shop->guideObjs.size(), 3u);
  EXPECT_EQ(ui->guideRecObj.Get(), shop->guideObjs[0].Get());
  EXPECT_EQ(ui->guideFinger->localScale.x, -100.0f) << "mirrored";
  Guide().ShowGuide3(shop->guideObjs[1].Get());
  EXPECT_EQ(ui->guideRecObj.Get(), shop->guideObjs[1].Get());
  storage->BuyTicketFree(GoodId::Ticket1);
  ui->HideGuide();
  Guide().ShowGuide2(shop->guideObjs[0].Get());
  Guide().ShowGuide3(shop->guideObjs[1].Get());
  EXPECT_EQ(ui->guideRecObj.Get(), nullptr);
  Guide().ShowGuide4(shop->guideObjs[2].Get());
  EXPECT_EQ(ui->guideRecObj.Get(), shop->guideObjs[2].Get());
  EXPECT_TRUE(ui->guideTips[1]->ActiveSelf());
}

TEST_F(GuideTest, TheDumpShowsTheScriptsState) {
  Boot(kTutorial);
  TapGlass(2);
  nlohmann::json out;
  Guide().Dump(out);
  EXPECT_EQ(out["isGuiding"], true);
  EXPECT_EQ(out["guideIndex"], 1);
}

}  // namespace
}  // namespace screens_test
