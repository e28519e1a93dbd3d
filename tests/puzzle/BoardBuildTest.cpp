#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BoardEnv.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Image.h"
#include "puzzle/BoardLayout.h"
#include "storage/StorageData.h"

namespace board_test {
namespace {

using BoardBuildTest = BoardEnv;

TEST_F(BoardBuildTest, InitFillsSkinsThenPoolsInOrderUnderTheBoardLayer) {
  GameManager& m = Manager();
  m.Init();
  ASSERT_EQ(m.elementCfgMap.size(), 8u);
  EXPECT_EQ(m.elementCfgMap.at(7).name, "Hedgehog");
  EXPECT_EQ(m.elementCacheNum, 8);
  ASSERT_EQ(m.cacheGlassList.size(), 16u);
  ASSERT_EQ(m.cacheElementList.size(), 8u);
  ASSERT_EQ(m.cacheMatList.size(), 8u);
  EXPECT_EQ(m.GetMaxLevel(), 7);
  // Glasses first, then move elements, then mats, each hidden, in creation order.
  ASSERT_EQ(gameLayer->ChildCount(), 32u);
  for (size_t i = 0; i < 32; ++i) {
    eng::Node* child = gameLayer->Child(i);
    EXPECT_FALSE(child->ActiveSelf());
    if (i < 16)
      EXPECT_EQ(child->GetComponent<Glass>(), m.cacheGlassList[i]);
    else if (i < 24)
      EXPECT_EQ(child->GetComponent<Element>(), m.cacheElementList[i - 16]);
    else
      EXPECT_EQ(child, m.cacheMatList[i - 24]);
  }
}

TEST_F(BoardBuildTest, BuildPlacesFileGlassesInLayoutWithSlotsAndPictures) {
  GameManager& m = Boot(kPourCases);
  ASSERT_EQ(m.glassList.size(), 10u);
  EXPECT_EQ(m.cacheGlassList.size(), 6u);
  const auto layout = BoardLayout::GetPositionList(10, false, BoardLayout::kPhoneWidth);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("glass " + std::to_string(i));
    Glass& g = G(i);
    EXPECT_EQ(g.myIndex, i);
    EXPECT_TRUE(g.GetNode()->ActiveSelf());
    EXPECT_EQ(gameLayer->Find("Glass" + std::to_string(i)), g.GetNode());
    EXPECT_EQ(g.GetNode()->localPosition.x, layout[static_cast<size_t>(i)].x);
    EXPECT_EQ(g.GetNode()->localPosition.y, layout[static_cast<size_t>(i)].y);
    EXPECT_FLOAT_EQ(g.GetNode()->localScale.x, 0.95f);
  }
  for (Glass* pooled : m.cacheGlassList) EXPECT_EQ(pooled->GetNode()->Name(), "Glass");
  EXPECT_EQ(Units(G(0)), (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(Units(G(5)), (std::vector<int>{}));
  // Slots below the top show their units in the current skin; empty slots are hidden.
  const Glass& g0 = G(0);
  for (int i = 0; i < 4; ++i) {
    eng::Node* slot = g0.imageList[static_cast<size_t>(i)].Get();
    EXPECT_EQ(slot->ActiveSelf(), i < 3) << "slot " << i;
    EXPECT_EQ(slot->localPosition.y, 47.0f + 40.0f * static_cast<float>(i));
  }
  EXPECT_EQ(g0.imageList[1]->GetComponent<eng::Image>()->Picture(), "UIpicture/cat_02");
  // Glass 9 holds four equal units in the file: complete at once, with its sound.
  EXPECT_TRUE(G(9).isFinish);
  EXPECT_EQ(CountSounds("chenggong"), 1);
  // The HUD follows the build: the level number, add glass shown past level 1, no cover.
  EXPECT_EQ(hud->levelTxt->GetText(), std::to_string(kPourCases));
  EXPECT_TRUE(hud->addPlateObj->ActiveSelf());
  EXPECT_FALSE(hud->addPlateMask->ActiveSelf());
  EXPECT_EQ(leftNumTxt->GetText(), "5");
  EXPECT_TRUE(backNormal->ActiveSelf());
}

TEST_F(BoardBuildTest, NewSkinRedrawsBoardAndKeepsLiftedTopHidden) {
  GameManager& m = Boot(kPourCases);
  Tap(0);
  Step(0.2f);
  StorageManager::Instance()->playerData.curElement = 7;
  m.UpdateGlassImage();
  const Glass& g0 = G(0);
  EXPECT_EQ(g0.imageList[0]->GetComponent<eng::Image>()->Picture(), "UIpicture/Hedgehog_01");
  EXPECT_FALSE(g0.imageList[2]->ActiveSelf());
  Element* lifted = g0.GetMoveElement();
  ASSERT_NE(lifted, nullptr);
  EXPECT_EQ(lifted->image->Picture(), "UIpicture/Hedgehog_02");
  EXPECT_TRUE(lifted->GetNode()->ActiveSelf());
}

// A record from a longer level file keeps its levels to this one's, at most one past the
// last (every level solved).
TEST_F(BoardBuildTest, LevelBeyondTheFileBuildsTheLastAndCorrectsTheRecord) {
  StorageManager::Instance()->playerData.maxLevel = 99;
  Relaunch();
  GameManager& m = Boot(99);
  StorageManager* storage = StorageManager::Instance();
  EXPECT_EQ(storage->playerData.curLevel, 7);
  EXPECT_EQ(storage->playerData.maxLevel, 8);
  // The corrected record is what the store keeps once the frame is over.
  StorageData kept;
  std::string error;
  ASSERT_TRUE(FromJson(eng::Prefs::GetString("player_data"), kept, error)) << error;
  EXPECT_EQ(kept.curLevel, 7);
  EXPECT_EQ(kept.maxLevel, 8);
  EXPECT_EQ(m.glassList.size(), 6u);
  EXPECT_TRUE(m.IsMaxLevel());
}

TEST_F(BoardBuildTest, LevelNumberOperations) {
  GameManager& m = Boot(kOnePourWin);
  StorageManager* storage = StorageManager::Instance();
  EXPECT_FALSE(m.HasLevel(0));
  EXPECT_TRUE(m.HasLevel(1));
  EXPECT_TRUE(m.HasLevel(7));
  EXPECT_FALSE(m.HasLevel(8));
  EXPECT_FALSE(m.IsMaxLevel());

  m.ChangeToLevel(8);
  EXPECT_EQ(storage->playerData.curLevel, 1);
  m.ChangeToLevel(kThreeUnits);
  EXPECT_EQ(storage->playerData.curLevel, kThreeUnits);
  EXPECT_EQ(m.glassList.size(), 2u);

  // The win screen moves one beyond the last level; the next build plays the last again.
  m.ChangeToLevel(7);
  m.AddLevel();
  EXPECT_EQ(storage->playerData.curLevel, 8);
  EXPECT_EQ(storage->playerData.maxLevel, 8);
  m.AddLevel();
  EXPECT_EQ(storage->playerData.curLevel, 8);
  m.StartGame();
  EXPECT_EQ(storage->playerData.curLevel, 7);
  EXPECT_EQ(storage->playerData.maxLevel, 8);
}

TEST_F(BoardBuildTest, ExtraGlassStaysOnRestartAndGoesWithTheLevel) {
  GameManager& m = Boot(kThreeBigPours);
  EXPECT_TRUE(m.CanOneGlass());
  hud->ShowTishi();
  m.AddOneGlass();
  EXPECT_FALSE(m.CanOneGlass());
  EXPECT_EQ(eng::Prefs::GetInt("add_glass"), 1);
  ASSERT_EQ(m.glassList.size(), 7u);
  EXPECT_TRUE(G(6).isEmpty());
  EXPECT_EQ(m.cacheGlassList.size(), 9u);
  // Seven glasses: rows of 4 and 3, the new one last.
  const auto layout = BoardLayout::GetPositionList(7, false, BoardLayout::kPhoneWidth);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(G(i).GetNode()->localPosition.x, layout[static_cast<size_t>(i)].x);
  EXPECT_FALSE(TishiShown());

  {
    eng::LogCapture log;
    m.AddOneGlass();
    EXPECT_TRUE(log.Contains("QADEBUG UIManager ShowTip Already bought"));
    EXPECT_EQ(m.glassList.size(), 7u);
  }

  m.Restart();
  EXPECT_EQ(m.glassList.size(), 7u);
  EXPECT_TRUE(hud->addPlateMask->ActiveSelf());
  m.ChangeToLevel(kPourCases);
  EXPECT_EQ(m.glassList.size(), 10u);
  EXPECT_EQ(eng::Prefs::GetInt("add_glass"), 0);
  EXPECT_FALSE(hud->addPlateMask->ActiveSelf());

  m.AddOneGlass();
  m.ClearAll();
  EXPECT_EQ(m.glassList.size(), 10u);
}

// The extra glass makes eight: two rows of four, and a lifted glass carries its unit along.
TEST_F(BoardBuildTest, AddedGlassRelaysOutTheBoardAndCarriesTheLiftedUnit) {
  GameManager& m = Boot(kThreeBigPours);
  Tap(0);
  Step(0.2f);
  m.AddOneGlass();
  const auto layout = BoardLayout::GetPositionList(7, false, BoardLayout::kPhoneWidth);
  EXPECT_EQ(G(0).GetNode()->localPosition.x, layout[0].x);
  Element* lifted = G(0).GetMoveElement();
  ASSERT_NE(lifted, nullptr);
  EXPECT_EQ(lifted->GetNode()->WorldPosition(), G(0).GetMoveUpPos());
  // The lifted glass can still pour onto the new glass.
  Tap(6);
  Step(1.0f);
  EXPECT_EQ(Units(G(6)), (std::vector<int>{2, 2, 2}));
}

TEST_F(BoardBuildTest, LevelWonWhileBuiltOpensTheWinPanelASecondLater) {
  eng::LogCapture log;
  Boot(kWonWhileBuilt);
  EXPECT_TRUE(log.ContainsSubstring("QADEBUG NetManager BiLevelTime sendStr:"));
  Step(0.95f);
  EXPECT_FALSE(WinPanelOpen());
  Step(0.1f);
  EXPECT_TRUE(WinPanelOpen());
}

TEST_F(BoardBuildTest, DumpShowsTheBoard) {
  GameManager& m = Boot(kThreeUnits);
  Tap(1);
  Step(0.2f);
  nlohmann::json out;
  m.Dump(out);
  ASSERT_EQ(out["glasses"].size(), 2u);
  EXPECT_EQ(out["glasses"][0]["units"], nlohmann::json::parse("[1,2,2,2]"));
  EXPECT_EQ(out["glasses"][1]["lifted"], true);
  EXPECT_EQ(out["glasses"][1]["playing"], false);
  EXPECT_EQ(out["selectIndex"], 1);
  EXPECT_EQ(out["curBackNum"], 0);
  EXPECT_EQ(out["moveElementNum"], 0);
  EXPECT_EQ(out["pools"]["element"], 7);
  EXPECT_EQ(out["pools"]["glass"], 14);

  nlohmann::json glass;
  G(0).Dump(glass);
  EXPECT_EQ(
      glass,
      nlohmann::json::parse(
          R"({"myIndex":0,"myWaterList":[1,2,2,2],"isFinish":false,"isMoveUp":false,"isPlayingAnim":false})"));
}

}  // namespace
}  // namespace board_test
