#include <gtest/gtest.h>

#include "BoardEnv.h"
#include "services/VirateManager.h"

namespace board_test {
namespace {

using PourTest = BoardEnv;

// Glasses of the pour level: 0 [1,2,2]  1 [3,2]  2 [2,2,2]  3 [1,1,2]  4 [1,2]  5 []
// 6 [3,3,1,3]  7 [1,2,1]  8 [2,1]  9 [4,4,4,4] (complete).
TEST_F(PourTest, TopRunMovesAsFarAsTheRoomAllows) {
  struct Case {
    const char* what;
    int src, des;
    std::vector<int> srcAfter, desAfter;
    int num;
  };
  const Case cases[] = {
      {"whole run of two", 0, 1, {1}, {3, 2, 2, 2}, 2},
      {"run of three into room for one", 2, 3, {2, 2}, {1, 1, 2, 2}, 1},
      {"one unit onto an empty glass", 4, 5, {1}, {2}, 1},
      {"onto a glass holding the colour lower down", 8, 7, {2}, {1, 2, 1, 1}, 1},
  };
  GameManager& m = Boot(kPourCases);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.Restart();
    Pour(c.src, c.des);
    EXPECT_EQ(m.selectIndex, GameManager::NOT_SELECT);
    // The contents change at the tap, before any unit is seen to move.
    EXPECT_EQ(Units(G(c.src)), c.srcAfter);
    EXPECT_EQ(Units(G(c.des)), c.desAfter);
    ASSERT_EQ(m.history.size(), 1u);
    EXPECT_EQ(m.history[0], (MovePath{c.src, c.des, c.num}));
    EXPECT_EQ(m.moveElementNum, c.num);
    EXPECT_EQ(m.FlightsInto(c.des), c.num);
    EXPECT_FALSE(G(c.src).isMoveUp);
    Step(1.0f);
    EXPECT_EQ(m.moveElementNum, 0);
    EXPECT_EQ(m.FlightsInto(c.des), 0);
    EXPECT_EQ(m.curBackNum, 0);
    // Every slot of the destination shows its unit after the landings.
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(G(c.des).imageList[i]->ActiveSelf(), i < c.desAfter.size()) << "slot " << i;
  }
}

// A lift clicks, a drop sounds "tan", and a refused pour (a full glass or another top colour)
// sounds "no" with a short vibration; a tap that does nothing is silent.
TEST_F(PourTest, SelectionChangesAndTheirSounds) {
  struct Case {
    const char* what;
    std::vector<int> taps;  // glass indices, each after the previous lift or drop ended
    int selected;
    std::vector<int> lifted;  // glasses left with isMoveUp
    int clicks, tans, refusals;
  };
  const Case cases[] = {
      {"lift clicks", {0}, 0, {0}, 1, 0, 0},
      {"empty glass with nothing lifted does nothing", {5}, -1, {}, 0, 0, 0},
      {"lifted glass tapped again goes down", {0, 0}, -1, {}, 1, 1, 0},
      {"different top colour refuses and moves the selection", {0, 8}, 8, {8}, 1, 0, 1},
      {"full glass that is not complete refuses and takes the selection", {4, 6}, 6, {6}, 1, 0, 1},
      {"complete glass ignores the tap", {9}, -1, {}, 0, 0, 0},
      {"complete glass ignores the tap while another is lifted", {0, 9}, 0, {0}, 1, 0, 0},
  };
  GameManager& m = Boot(kPourCases);
  VirateManager* vibration = VirateManager::Instance();
  ASSERT_NE(vibration, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.Restart();
    sounds.clear();
    vibration->shortVibrations = 0;
    for (int t : c.taps) {
      Tap(t);
      Step(0.2f);
    }
    EXPECT_EQ(m.selectIndex, c.selected);
    for (int i = 0; i < 10; ++i) {
      const bool shouldLift = std::find(c.lifted.begin(), c.lifted.end(), i) != c.lifted.end();
      EXPECT_EQ(G(i).isMoveUp, shouldLift) << "glass " << i;
      EXPECT_EQ(G(i).GetMoveElement() != nullptr, shouldLift) << "glass " << i;
    }
    EXPECT_EQ(CountSounds("click"), c.clicks);
    EXPECT_EQ(CountSounds("tan"), c.tans);
    EXPECT_EQ(CountSounds("no"), c.refusals);
    EXPECT_EQ(vibration->shortVibrations, c.refusals);
    EXPECT_TRUE(m.history.empty());
    // Only lifted glasses hold move elements.
    EXPECT_EQ(m.elementList.size(), c.lifted.size());
  }
}

TEST_F(PourTest, RefusedPourDoesNotVibrateWhenVibrationIsOff) {
  GameManager& m = Boot(kPourCases);
  VirateManager* vibration = VirateManager::Instance();
  ASSERT_NE(vibration, nullptr);
  vibration->ChangeEnable();
  ASSERT_FALSE(vibration->IsEnable());
  Tap(0);
  Step(0.2f);
  Tap(8);
  EXPECT_EQ(m.selectIndex, 8);
  EXPECT_EQ(CountSounds("no"), 1);
  EXPECT_EQ(vibration->shortVibrations, 0);
}

TEST_F(PourTest, TapsDuringALiftOrDropAreIgnored) {
  GameManager& m = Boot(kPourCases);
  Tap(4);
  Frame();
  // The lifted glass is still rising: a tap elsewhere and on itself do nothing.
  Tap(5);
  Tap(4);
  EXPECT_EQ(m.selectIndex, 4);
  EXPECT_TRUE(G(4).isMoveUp);
  EXPECT_TRUE(m.history.empty());
  Step(0.1f);
  EXPECT_FALSE(G(4).isPlayingAnim);
  EXPECT_EQ(G(4).GetMoveElement()->GetNode()->WorldPosition().y, G(4).GetMoveUpPos().y);
  // Dropping: a tap on the dropping glass is ignored.
  Tap(4);
  Frame();
  Tap(4);
  EXPECT_EQ(m.selectIndex, GameManager::NOT_SELECT);
  Step(0.1f);
  EXPECT_FALSE(G(4).isMoveUp);
  EXPECT_TRUE(G(4).imageList[1]->ActiveSelf());
  EXPECT_TRUE(m.elementList.empty());
}

TEST_F(PourTest, GlassWithUnitsFlyingInCannotBeLiftedButCanBePouredOnto) {
  GameManager& m = Boot(kPourCases);
  Pour(4, 5);  // a 2 flies into glass 5
  Step(0.1f);
  Tap(5);
  EXPECT_EQ(m.selectIndex, GameManager::NOT_SELECT);
  EXPECT_FALSE(G(5).isMoveUp);
  // Pouring onto it counts its room with the unit in flight.
  Pour(0, 5);
  EXPECT_EQ(Units(G(5)), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(m.FlightsInto(5), 3);
  // A different colour tapped while lifted: the lifted glass drops, nothing is lifted
  // because units are flying into the tapped glass.
  Tap(6);
  Step(0.1f);
  sounds.clear();
  Tap(5);
  EXPECT_EQ(m.selectIndex, GameManager::NOT_SELECT);
  EXPECT_FALSE(G(5).isMoveUp);
  EXPECT_EQ(CountSounds("no"), 1);
  Step(1.0f);
  EXPECT_EQ(m.FlightsInto(5), 0);
  Tap(5);
  EXPECT_EQ(m.selectIndex, 5);
}

TEST_F(PourTest, CheckCanMoveAsksForRoomForTheWholeRun) {
  GameManager& m = Boot(kNoMoveLeft);
  EXPECT_FALSE(m.checkCanMove());
  // The partial pour is still allowed.
  Pour(0, 1);
  EXPECT_EQ(Units(G(1)), (std::vector<int>{3, 2, 2, 2}));
  EXPECT_EQ(Units(G(0)), (std::vector<int>{1, 2}));

  m.ChangeToLevel(kPourCases);
  EXPECT_TRUE(m.checkCanMove());
}

}  // namespace
}  // namespace board_test
