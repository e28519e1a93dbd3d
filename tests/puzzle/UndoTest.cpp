#include <gtest/gtest.h>

#include "BoardEnv.h"

namespace board_test {
namespace {

using UndoTest = BoardEnv;

TEST_F(UndoTest, UndoRestoresBothGlassesUnitForUnit) {
  struct Case {
    const char* what;
    int src, des;
  };
  const Case cases[] = {
      {"run of two", 0, 1},
      {"partial run", 2, 3},
      {"onto an empty glass", 4, 5},
      {"onto a glass holding the colour lower down", 8, 7},
  };
  GameManager& m = Boot(kPourCases);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.Restart();
    const auto srcBefore = Units(G(c.src));
    const auto desBefore = Units(G(c.des));
    Pour(c.src, c.des);
    Step(1.0f);
    m.BackPath();
    EXPECT_EQ(Units(G(c.src)), srcBefore);
    EXPECT_EQ(Units(G(c.des)), desBefore);
    EXPECT_TRUE(m.history.empty());
    EXPECT_EQ(m.curBackNum, 1);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(G(c.src).imageList[i]->ActiveSelf(), i < srcBefore.size());
      EXPECT_EQ(G(c.des).imageList[i]->ActiveSelf(), i < desBefore.size());
    }
  }
}

TEST_F(UndoTest, UndoOfACompletingPourClearsCompleteness) {
  GameManager& m = Boot(kThreeUnits);
  Pour(0, 1);
  Step(1.0f);
  ASSERT_TRUE(G(1).isFinish);
  hud->ShowTishi();
  m.BackPath();
  EXPECT_FALSE(G(1).isFinish);
  EXPECT_EQ(Units(G(1)), (std::vector<int>{2}));
  EXPECT_FALSE(TishiShown());
  // Tapping it works again.
  Tap(1);
  EXPECT_EQ(m.selectIndex, 1);
}

TEST_F(UndoTest, FiveUndosThenTheVideoOffer) {
  GameManager& m = Boot(kPourCases);
  // An undo with nothing recorded uses none.
  m.BackPath();
  EXPECT_EQ(m.curBackNum, 0);
  EXPECT_EQ(leftNumTxt->GetText(), "5");

  for (int i = 1; i <= 5; ++i) {
    Pour(4, 5);
    Step(0.6f);
    m.BackPath();
    EXPECT_EQ(m.curBackNum, i);
    EXPECT_EQ(m.HasBackNum(), i < 5);
    EXPECT_EQ(leftNumTxt->GetText(), i < 5 ? std::to_string(5 - i) : "video");
    EXPECT_EQ(backNormal->ActiveSelf(), i < 5);
  }
  // A sixth undo asks for a video; off the phones it is granted at once.
  Pour(4, 5);
  Step(0.6f);
  {
    eng::LogCapture log;
    m.BackPath();
    EXPECT_TRUE(log.Contains("QADEBUG UiLayer OnClickBack"));
    EXPECT_TRUE(log.Contains("QADEBUG WatchAddBack 11"));
  }
  EXPECT_EQ(m.curBackNum, 0);
  EXPECT_EQ(m.history.size(), 1u);
  EXPECT_EQ(leftNumTxt->GetText(), "5");
  EXPECT_TRUE(backNormal->ActiveSelf());

  // Paying coins refills too.
  m.curBackNum = 5;
  m.AddBackNum();
  EXPECT_EQ(leftNumTxt->GetText(), "5");
}

TEST_F(UndoTest, FailedVideoLeavesTheCountAsItWas) {
  GameManager& m = Boot(kPourCases);
  eng::SetCurrentPlatform(eng::PlatformKind::Android);
  m.curBackNum = 5;
  eng::LogCapture log;
  m.WatchAddBack();
  EXPECT_TRUE(log.Contains("QADEBUG WatchAddBack ShowRewardedAd"));
  EXPECT_TRUE(log.Contains("QADEBUG WatchAddBack fail"));
  EXPECT_EQ(m.curBackNum, 5);
}

TEST_F(UndoTest, UndoWhileLiftedDropsTheGlassAtOnce) {
  GameManager& m = Boot(kPourCases);
  Pour(4, 5);
  Step(0.6f);
  Tap(0);
  Step(0.2f);
  m.BackPath();
  EXPECT_EQ(m.selectIndex, GameManager::NOT_SELECT);
  EXPECT_FALSE(G(0).isMoveUp);
  EXPECT_EQ(G(0).GetMoveElement(), nullptr);
  EXPECT_TRUE(G(0).imageList[2]->ActiveSelf());
  EXPECT_EQ(Units(G(4)), (std::vector<int>{1, 2}));
  EXPECT_TRUE(G(5).isEmpty());
  EXPECT_EQ(m.cacheElementList.size(), 8u);
}

// An undo during the lift itself: the lift must not go on moving the pooled element.
TEST_F(UndoTest, UndoDuringTheLiftReleasesItsMatAndElement) {
  GameManager& m = Boot(kPourCases);
  Pour(4, 5);
  Step(0.6f);
  Tap(5);  // [2]: a single unit, so its lift holds the mat
  Frame();
  ASSERT_TRUE(G(5).curMat);
  m.BackPath();
  EXPECT_FALSE(G(5).curMat);
  EXPECT_EQ(m.matList.size(), 0u);
  EXPECT_FALSE(G(5).isPlayingAnim);
  Element* pooled = m.cacheElementList.back();
  // On the board layer: the layer itself may move meanwhile (it makes room for the dead-end
  // notice this fixture's board earns).
  const eng::Vec3 parked = pooled->GetNode()->localPosition;
  Step(0.2f);
  EXPECT_EQ(pooled->GetNode()->localPosition, parked);
  EXPECT_EQ(m.cacheMatList.size(), 8u);
}

// The undo does not wait for the flights: contents are restored at once and the units vanish
// when they land, leaving the restored glasses as they are.
TEST_F(UndoTest, UndoDuringTheFlightKeepsTheRestoredContents) {
  GameManager& m = Boot(kPourCases);
  Pour(0, 1);
  Step(0.1f);
  m.BackPath();
  EXPECT_EQ(Units(G(0)), (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(Units(G(1)), (std::vector<int>{3, 2}));
  Step(1.0f);
  EXPECT_EQ(Units(G(0)), (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(Units(G(1)), (std::vector<int>{3, 2}));
  EXPECT_EQ(m.moveElementNum, 0);
  EXPECT_TRUE(m.moveIndexMap.empty());
  EXPECT_FALSE(G(1).imageList[2]->ActiveSelf());
  EXPECT_FALSE(G(1).imageList[3]->ActiveSelf());
}

}  // namespace
}  // namespace board_test
