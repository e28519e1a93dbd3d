#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BoardEnv.h"

namespace board_test {
namespace {

class PourAnimationTest : public BoardEnv {
 protected:
  // Times (seconds after `from`) of each "tan" heard since then.
  std::vector<float> TanTimesSince(float from) const {
    std::vector<float> out;
    for (const HeardSound& s : sounds)
      if (s.name == "tan" && s.time >= from - 1e-4f) out.push_back(s.time - from);
    return out;
  }
  int Landings(const eng::LogCapture& log) const { return log.Count("我已经执行完毕"); }
};

// Unit i lands 0.2 × i + 0.2 s after the tap, each into the next slot, and only the last landing
// runs the completeness and no-move tests.
TEST_F(PourAnimationTest, ThreeUnitsLandOneEveryFifthOfASecond) {
  eng::LogCapture log;
  GameManager& m = Boot(kThreeUnits);
  Tap(0);
  Step(0.1f);
  const float tap = now;
  Tap(1);
  EXPECT_EQ(Units(G(1)), (std::vector<int>{2, 2, 2, 2}));
  EXPECT_EQ(m.moveElementNum, 3);
  EXPECT_EQ(m.elementList.size(), 3u);
  // Landing slots stay hidden until their unit arrives.
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(G(1).imageList[static_cast<size_t>(i)]->ActiveSelf());

  Step(0.4f - kDt);
  EXPECT_EQ(Landings(log), 0);
  Step(1.5f);
  const std::vector<float> tans = TanTimesSince(tap);
  ASSERT_EQ(tans.size(), 3u);
  const float expected[] = {0.4f, 0.6f, 0.8f};
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(tans[static_cast<size_t>(i)], expected[i], kDt * 0.5f) << "unit " << i + 1;
  EXPECT_EQ(Landings(log), 3);
  EXPECT_EQ(CountSounds("chenggong"), 1);
  EXPECT_TRUE(G(1).isFinish);
  EXPECT_TRUE(TishiShown());
  EXPECT_EQ(m.moveElementNum, 0);
  EXPECT_TRUE(m.moveIndexMap.empty());
  EXPECT_EQ(m.cacheElementList.size(), 8u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(G(1).imageList[static_cast<size_t>(i)]->ActiveSelf());
  // [1] is left: neither empty nor complete, so no win.
  Step(1.5f);
  EXPECT_FALSE(WinPanelOpen());
}

// The unit's slot opens when it lands, between the landings of one pour.
TEST_F(PourAnimationTest, EachLandingShowsItsOwnSlot) {
  Boot(kThreeUnits);
  Pour(0, 1);
  Step(0.4f);
  EXPECT_TRUE(G(1).imageList[1]->ActiveSelf());
  EXPECT_FALSE(G(1).imageList[2]->ActiveSelf());
  // The landed unit bounces.
  const Element* landed = G(1).imageList[1]->GetComponent<Element>();
  ASSERT_TRUE(landed->m_Animation);
  EXPECT_TRUE(landed->m_Animation->IsPlaying(Element::kBounceClip));
  Step(0.2f);
  EXPECT_TRUE(G(1).imageList[2]->ActiveSelf());
  EXPECT_FALSE(G(1).imageList[3]->ActiveSelf());
}

TEST_F(PourAnimationTest, OneUnitIntoAnEmptyGlassHoldsItsMatWhileSettling) {
  GameManager& m = Boot(kPourCases);
  Pour(4, 5);
  const Glass& des = G(5);
  Step(0.2f);
  // At the pass point: the landing begins and the mat goes in front of the unit.
  ASSERT_TRUE(des.curMat);
  EXPECT_EQ(m.matList.size(), 1u);
  EXPECT_EQ(des.curMat->WorldPosition(), des.GetNode()->WorldPosition());
  EXPECT_EQ(gameLayer->Child(gameLayer->ChildCount() - 1), des.curMat.Get());
  Step(0.2f);
  EXPECT_FALSE(des.curMat);
  EXPECT_EQ(des.useMatNum, 0);
  EXPECT_EQ(m.matList.size(), 0u);
  EXPECT_EQ(m.cacheMatList.size(), 8u);
}

// Two pours into one glass: it counts all their units, cannot be lifted until the last lands,
// and the win passes only at that last landing.
TEST_F(PourAnimationTest, OverlappingPoursIntoOneGlassWinAtTheLastLanding) {
  eng::LogCapture log;
  GameManager& m = Boot(kTwoIntoOne);
  Pour(0, 2);
  Pour(1, 2);
  EXPECT_EQ(m.FlightsInto(2), 4);
  EXPECT_EQ(Units(G(2)), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_TRUE(G(0).isEmpty());
  Tap(2);
  EXPECT_EQ(m.selectIndex, GameManager::NOT_SELECT);

  int framesToWin = 0;
  while (m.moveElementNum > 0 && framesToWin < 120) {
    EXPECT_FALSE(log.ContainsSubstring("BiLevelTime")) << "win before the last landing";
    Frame();
    ++framesToWin;
  }
  EXPECT_TRUE(m.moveIndexMap.empty());
  EXPECT_TRUE(log.ContainsSubstring("QADEBUG NetManager BiLevelTime sendStr:"));
  // The panel opens 1 s after the last landing.
  Step(1.0f - 2 * kDt);
  EXPECT_FALSE(WinPanelOpen());
  Step(3 * kDt);
  EXPECT_TRUE(WinPanelOpen());
}

TEST_F(PourAnimationTest, WinWithTheExtraGlassSendsNoTimeReport) {
  eng::LogCapture log;
  SetNowMs(1'700'000'000'000);
  GameManager& m = Boot(kOnePourWin);
  m.AddOneGlass();
  Pour(1, 0);
  Step(0.5f);
  EXPECT_FALSE(log.ContainsSubstring("BiLevelTime"));
  Step(1.0f);
  EXPECT_TRUE(WinPanelOpen());
}

TEST_F(PourAnimationTest, WinReportsTheSolvingTimeInMilliseconds) {
  eng::LogCapture log;
  SetNowMs(1'700'000'000'000);
  Boot(kOnePourWin);
  SetNowMs(1'700'000'012'345);
  Pour(1, 0);
  Step(0.5f);
  const std::string prefix = "QADEBUG NetManager BiLevelTime sendStr:";
  nlohmann::json body;
  for (const auto& line : log.Lines())
    if (line.text.starts_with(prefix)) body = nlohmann::json::parse(line.text.substr(prefix.size()));
  ASSERT_TRUE(body.is_object());
  EXPECT_EQ(body["level"], 1);
  // 12.345 s before the pour, then the 0.1 s lift and the 0.4 s flight in 1/60 s frames.
  EXPECT_GE(body["time"].get<int>(), 12'345 + 400);
  EXPECT_LE(body["time"].get<int>(), 12'345 + 600);
}

}  // namespace
}  // namespace board_test
