/*
 * Runs three notices over the real game scene: the gift that hands out background 9, the enjoy
 * notice, and the account notice shown when a server record replaces the local one. Each test
 * boots the game, opens a notice or lets the game raise it, and closes it by taps. For the gift
 * and the account notice the player record changes first, and the background or the board follows
 * only once the notice is closed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PanelEnv.h"
#include "engine/ui/Image.h"
#include "puzzle/GameManager.h"
#include "screens/GetBgLayer.h"
#include "screens/UiLayer.h"

namespace {

constexpr const char* kGift = GetBgLayer::skinPath;
constexpr const char* kEnjoy = "Prefabs/ui/Enjoyus";
constexpr const char* kAccount = "Prefabs/ui/ChangeAcountLayer";

using NoticesTest = PanelEnv;

TEST_F(NoticesTest, AFirstStartGivesBackground9AndShowsItWhenTheGiftCloses) {
  Boot(/*keepGift=*/true);
  ASSERT_TRUE(IsOpen(kGift));
  // Counted rather than searched for, so a second 9 in the list fails too.
  EXPECT_EQ(std::count(record().bgList.begin(), record().bgList.end(), 9), 1);
  EXPECT_EQ(record().curBg, 9);
  EXPECT_EQ(ui()->curBgId, 1) << "the old background stays while the gift is open";
  Frames(30);
  EXPECT_EQ(ui()->curBgId, 1);
  Tap("Update_Compensation/bg/okBtn");
  EXPECT_FALSE(IsOpen(kGift));
  EXPECT_EQ(ui()->curBgId, 9);
  EXPECT_EQ(ui()->bgImage->Picture(), "UIpicture/game_bg_09");
}

TEST_F(NoticesTest, ABackgroundAlreadyOwnedIsNotGivenTwiceButIsChosen) {
  Boot();
  // Boot has already closed the start-up gift; the record is overwritten so that 9 is owned but 3
  // is in use when the gift opens again.
  record().bgList = {3, 9};
  record().curBg = 3;
  Open(kGift);
  EXPECT_EQ(record().bgList, (std::vector<int32_t>{3, 9}));
  EXPECT_EQ(record().curBg, 9);
  Tap("Update_Compensation/bg/closeBtn");
  EXPECT_EQ(ui()->curBgId, 9);
}

TEST_F(NoticesTest, TheEnjoyNoticeClosesByEitherButtonOrATouchOutside) {
  Boot();
  // The empty string stands for the touch outside.
  for (const char* button : {"Enjoyus/bg/skipBtn", "Enjoyus/bg/closeBtn", ""}) {
    SCOPED_TRACE(*button ? button : "touch outside");
    Open(kEnjoy);
    ASSERT_TRUE(IsOpen(kEnjoy));
    if (*button)
      Tap(button);
    else
      PressAndRelease({20, 20});
    EXPECT_FALSE(IsOpen(kEnjoy));
    EXPECT_FALSE(ui()->maskLayer->ActiveSelf());
  }
}

TEST_F(NoticesTest, TheAccountNoticeLaysOutTheAdoptedRecordsLevel) {
  UseLevelFile(10);
  Boot();
  ASSERT_EQ(GameManager::Instance()->glassList.size(), GlassesOf(1));
  // Mid-play, the server's record takes over with level 6.
  record().curLevel = 6;
  record().maxLevel = 6;
  Open(kAccount);
  PressAndRelease({20, 20});
  EXPECT_TRUE(IsOpen(kAccount)) << "only its button closes it";
  eng::LogCapture log;
  Tap("ChangeAcountLayer/bg/okBtn");
  EXPECT_TRUE(log.Contains("QADEBUG ChangeAcountLayer OnClickOk"));
  EXPECT_FALSE(IsOpen(kAccount));
  // Level 1 has 3 + 1 % 4 = 4 glasses and level 6 has 3 + 6 % 4 = 5, so the count tells the boards
  // apart.
  EXPECT_EQ(GameManager::Instance()->glassList.size(), GlassesOf(6));
}

// The server's record taken at start-up: the notice opens over the old board, the coin
// counter follows the adopted coins, and OK lays out the adopted level.
TEST_F(NoticesTest, AnAdoptedServerRecordOpensTheAccountNoticeAndTheCountersFollow) {
  UseLevelFile(10);
  Boot();
  // A copy, so the edits below leave the live record alone until CheckServerData gets them as
  // JSON.
  StorageData server = record();
  server.curLevel = 6;
  server.maxLevel = 6;
  server.coin = 350;
  StorageManager::Instance()->CheckServerData(ToJson(server));
  Frames(1);
  ASSERT_TRUE(IsOpen(kAccount));
  const eng::Node* hud = ui()->uiController->GetNode();
  EXPECT_EQ(hud->Find("coinItem/coinNum")->GetComponent<eng::Text>()->GetText(), "350");
  Tap("ChangeAcountLayer/bg/okBtn");
  EXPECT_EQ(GameManager::Instance()->glassList.size(), GlassesOf(6));
}

}  // namespace
