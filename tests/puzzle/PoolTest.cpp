#include <gtest/gtest.h>

#include <set>

#include "BoardEnv.h"

namespace board_test {
namespace {

using PoolTest = BoardEnv;

TEST_F(PoolTest, LiftAndDropTakeOneElementAndGiveItBack) {
  GameManager& m = Boot(kOnePourWin);
  Tap(1);  // one unit: the lift holds the glass's mat for the length of its tween
  EXPECT_EQ(m.cacheElementList.size(), 7u);
  EXPECT_EQ(m.matList.size(), 1u);
  // The move element is drawn over every glass.
  EXPECT_EQ(gameLayer->Child(gameLayer->ChildCount() - 2), G(1).GetMoveElement()->GetNode());
  Step(0.1f);
  EXPECT_EQ(m.matList.size(), 0u);
  Tap(1);
  Step(0.1f);
  EXPECT_EQ(m.cacheElementList.size(), 8u);
  EXPECT_TRUE(m.elementList.empty());
  EXPECT_EQ(m.cacheMatList.size(), 8u);
}

TEST_F(PoolTest, RebuildReturnsEverythingBeforeTakingNewGlasses) {
  GameManager& m = Boot(kThreeBigPours);
  m.AddOneGlass();
  Pour(0, 3);
  Tap(1);
  Frame();
  EXPECT_FALSE(m.elementList.empty());
  m.ChangeToLevel(kPourCases);
  EXPECT_EQ(m.cacheGlassList.size(), 6u);
  EXPECT_EQ(m.cacheElementList.size(), 8u);
  EXPECT_EQ(m.cacheMatList.size(), 8u);
  EXPECT_TRUE(m.elementList.empty());
  EXPECT_TRUE(m.matList.empty());
  for (Element* e : m.cacheElementList) EXPECT_FALSE(e->GetNode()->ActiveSelf());
  for (Glass* g : m.cacheGlassList) EXPECT_FALSE(g->GetNode()->ActiveSelf());
}

// Three quick 3-unit pours need nine move elements: the dry pool grows by one, with a warning,
// and keeps the new element afterwards.
TEST_F(PoolTest, DryPoolGrowsByOneAndKeepsIt) {
  eng::LogCapture log;
  GameManager& m = Boot(kThreeBigPours);
  Pour(0, 3);
  Pour(1, 4);
  Pour(2, 5);
  EXPECT_EQ(m.moveElementNum, 9);
  EXPECT_TRUE(log.ContainsSubstring("move element pool ran dry"));
  Step(1.5f);
  EXPECT_EQ(Units(G(3)), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(Units(G(4)), (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(Units(G(5)), (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(m.moveElementNum, 0);
  EXPECT_EQ(m.cacheElementList.size(), 9u);
  m.Restart();
  EXPECT_EQ(m.cacheElementList.size(), 9u);
}

// A move element given back twice (a drop and a landing both ending one lift) is idle once:
// were it listed twice, two later flights would share one element.
TEST_F(PoolTest, AnElementGivenBackTwiceIsHandedOutOnce) {
  GameManager& m = Boot(kThreeBigPours);
  Element* element = m.GetMoveElement();
  ASSERT_NE(element, nullptr);
  m.CacheMoveElement(element);
  m.CacheMoveElement(element);
  EXPECT_EQ(m.cacheElementList.size(), 8u);
  EXPECT_TRUE(m.elementList.empty());
  std::set<Element*> taken;
  for (int i = 0; i < 8; ++i) taken.insert(m.GetMoveElement());
  EXPECT_EQ(taken.size(), 8u);
  EXPECT_EQ(taken.count(nullptr), 0u);
}

// The pools hold handles: an object destroyed under them reads as none and is never handed
// out, and play goes on with the others.
TEST_F(PoolTest, AnElementDestroyedUnderThePoolIsSkipped) {
  GameManager& m = Boot(kThreeBigPours);
  Element* doomed = m.cacheElementList.back();
  ASSERT_NE(doomed, nullptr);
  scene->Destroy(doomed->GetNode());
  Frame();
  EXPECT_EQ(m.cacheElementList.back(), nullptr);
  Tap(0);
  Element* lifted = G(0).GetMoveElement();
  ASSERT_NE(lifted, nullptr);
  EXPECT_EQ(m.cacheElementList.size(), 6u);
  Step(0.1f);
  Tap(3);
  Step(1.0f);
  EXPECT_EQ(Units(G(3)), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(m.cacheElementList.size(), 7u);
  for (Element* e : m.cacheElementList) EXPECT_NE(e, nullptr);
}

// Flights of the old board must not land in the new one.
TEST_F(PoolTest, RebuildDuringFlightsLeavesTheNewBoardUntouched) {
  GameManager& m = Boot(kThreeBigPours);
  Pour(0, 3);
  Pour(1, 4);
  Tap(2);
  Step(0.05f);
  sounds.clear();
  m.Restart();
  Step(2.0f);
  EXPECT_EQ(m.moveElementNum, 0);
  EXPECT_TRUE(m.moveIndexMap.empty());
  EXPECT_EQ(Units(G(0)), (std::vector<int>{1, 2, 2, 2}));
  EXPECT_TRUE(G(3).isEmpty());
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(G(i).isPlayingAnim);
    EXPECT_FALSE(G(i).curMat);
  }
  EXPECT_TRUE(G(3).imageList[0]->ActiveSelf() == false);
  EXPECT_EQ(CountSounds("tan"), 0);
  EXPECT_TRUE(m.elementList.empty());
  EXPECT_TRUE(m.matList.empty());
  EXPECT_EQ(m.cacheElementList.size(), 8u);
  EXPECT_EQ(m.cacheMatList.size(), 8u);
  // The new board plays normally.
  Pour(0, 3);
  Step(1.0f);
  EXPECT_EQ(Units(G(3)), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(m.moveElementNum, 0);
}

// The win routine is not the board's: a rebuild does not cancel it.
TEST_F(PoolTest, RebuildKeepsTheWinRoutine) {
  GameManager& m = Boot(kOnePourWin);
  Pour(1, 0);
  Step(0.5f);
  m.ChangeToLevel(kPourCases);
  Step(1.0f);
  EXPECT_TRUE(WinPanelOpen());
}

// A completed glass's confetti and light go with the board.
TEST_F(PoolTest, RebuildRemovesTheFinishEffect) {
  GameManager& m = Boot(kThreeUnits);
  Pour(0, 1);
  Step(0.9f);
  ASSERT_NE(gameLayer->FindChild("Fx_caidai"), nullptr);
  ASSERT_NE(gameLayer->FindChild("Fx_glow"), nullptr);
  m.Restart();
  Frame();
  EXPECT_EQ(gameLayer->FindChild("Fx_caidai"), nullptr);
  EXPECT_EQ(gameLayer->FindChild("Fx_glow"), nullptr);
}

}  // namespace
}  // namespace board_test
