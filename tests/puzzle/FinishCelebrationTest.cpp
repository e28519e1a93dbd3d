#include <gtest/gtest.h>

#include "BoardEnv.h"
#include "engine/ui/Image.h"

namespace board_test {
namespace {

using FinishCelebrationTest = BoardEnv;

// A glass that becomes full of one colour swells a little and settles, its units hop, a light
// opens behind every glass under the confetti; all of it is gone after the effect's 2 s.
TEST_F(FinishCelebrationTest, ACompletedGlassBouncesAndGlowsThenSettles) {
  GameManager& m = Boot(kThreeUnits);
  const float rest = G(1).GetNode()->localScale.x;
  Pour(0, 1);
  // The last of three units lands 0.8 s after the tap.
  float biggest = rest;
  for (int i = 0; i < 60; ++i) {
    Frame();
    biggest = std::max(biggest, G(1).GetNode()->localScale.x);
    if (G(1).isFinish && gameLayer->FindChild("Fx_glow")) break;
  }
  ASSERT_TRUE(G(1).isFinish);
  eng::Node* glow = gameLayer->FindChild("Fx_glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(gameLayer->Child(0), glow) << "the light stands behind every glass";
  EXPECT_NE(gameLayer->FindChild("Fx_caidai"), nullptr);
  std::vector<eng::Image*> images;
  glow->GetComponentsInChildren(images);
  for (eng::Image* image : images) EXPECT_FALSE(image->raycast) << "it takes no taps";
  for (int i = 0; i < 10; ++i) {
    Frame();
    biggest = std::max(biggest, G(1).GetNode()->localScale.x);
  }
  EXPECT_NEAR(biggest, rest * Glass::kFinishBounce, 0.02f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(G(1).GetNode()->localScale.x, rest);
  Step(Glass::kFinishEffectSeconds);
  EXPECT_EQ(gameLayer->FindChild("Fx_glow"), nullptr);
  EXPECT_EQ(gameLayer->FindChild("Fx_caidai"), nullptr);
  EXPECT_EQ(m.moveElementNum, 0);
}

// Play goes straight on: the glass left over can be lifted while the celebration runs.
TEST_F(FinishCelebrationTest, TapsGoOnDuringTheCelebration) {
  GameManager& m = Boot(kThreeUnits);
  Pour(0, 1);
  Step(0.8f);
  ASSERT_TRUE(G(1).isFinish);
  ASSERT_NE(gameLayer->FindChild("Fx_glow"), nullptr);
  Tap(0);
  EXPECT_EQ(m.selectIndex, 0);
  EXPECT_TRUE(G(0).isMoveUp);
}

// Adding the extra glass during the bounce changes the layout's scale (a pad: 10 glasses 0.98,
// 11 glasses 0.9); the bounce must not put the old scale back when it settles. A glass that is
// complete in the file is not celebrated at the build.
TEST_F(FinishCelebrationTest, ANewLayoutDuringTheBounceKeepsItsScale) {
  ui->isPad = true;
  GameManager& m = Boot(kPourCases);
  ASSERT_TRUE(G(9).isFinish);
  EXPECT_EQ(gameLayer->FindChild("Fx_glow"), nullptr);
  EXPECT_FLOAT_EQ(G(9).GetNode()->localScale.x, 0.98f);
  // Glass 4 [1,2] onto glass 2 [2,2,2] completes it.
  Pour(4, 2);
  for (int i = 0; i < 60 && !G(2).isFinish; ++i) Frame();
  ASSERT_TRUE(G(2).isFinish);
  Frame();
  Frame();
  EXPECT_GT(G(2).GetNode()->localScale.x, 0.98f);
  m.AddOneGlass();
  Step(1.0f);
  EXPECT_FLOAT_EQ(G(2).GetNode()->localScale.x, 0.9f);
  EXPECT_FLOAT_EQ(G(0).GetNode()->localScale.x, 0.9f);
}

}  // namespace
}  // namespace board_test
