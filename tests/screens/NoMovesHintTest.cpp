#include <gtest/gtest.h>

#include <cmath>

#include "ScreensEnv.h"
#include "engine/ui/HitTest.h"
#include "puzzle/NoMovesHint.h"

namespace screens_test {
namespace {

using NoMovesHintTest = ScreensEnv;

// On the dead-end level ([1,2,2] [3,2,2]) one pour leaves no whole run that can move: the
// text comes up with the restart glow, its finger on undo while free undos are left, and on
// restart once they are spent. Undo and a new build take both away.
TEST_F(NoMovesHintTest, PointsAtUndoWhileFreeUndosLastThenAtRestart) {
  Boot(kNoMove);
  EXPECT_EQ(game->ShownNoMovesHint(), nullptr);
  PourAndLand(0, 1);
  NoMovesHint* hint = game->ShownNoMovesHint();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text->GetText(), "No moves left");
  EXPECT_EQ(hint->target, "backBtn");
  EXPECT_TRUE(hud->tishiEffect->ActiveSelf()) << "the restart glow stays";

  // The finger stands over the undo button, its tip at the button's top edge.
  const eng::Rect button = eng::ScreenRect(*scene, *HudNode("backBtn"));
  const eng::Rect finger = eng::ScreenRect(*scene, *hint->finger);
  EXPECT_NEAR(finger.x + finger.w * 0.5f, button.x + button.w * 0.5f, button.w * 0.15f);
  EXPECT_LE(finger.y + finger.h, button.y + button.h * 0.25f);
  EXPECT_GE(finger.y + finger.h, button.y - NoMovesHint::kBobHeight * 2.0f);
  // It takes no taps: what lies under its text and finger still gets them.
  const eng::Rect pill = eng::ScreenRect(*scene, *hint->text->GetNode());
  // With four buttons in the bottom row undo stands at its left end: the text's pill stays on
  // screen.
  const eng::Rect back = eng::ScreenRect(*scene, *hint->text->GetNode()->Parent());
  EXPECT_GE(back.x, 0.0f);
  EXPECT_LE(back.x + back.w, static_cast<float>(scene->Screen().width));
  for (eng::Rect r : {pill, finger}) {
    eng::Node* hit = eng::RaycastTop(*scene, {r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    for (eng::Node* n = hit; n; n = n->Parent()) EXPECT_NE(n, hint->GetNode());
  }

  TapHud("backBtn");
  EXPECT_EQ(game->ShownNoMovesHint(), nullptr);
  EXPECT_FALSE(hud->tishiEffect->ActiveSelf());

  game->curBackNum = GameManager::MAX_BACK_NUM;
  game->RefreshBackTxt();
  PourAndLand(0, 1);
  hint = game->ShownNoMovesHint();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->target, "restartBtn");
  const eng::Rect restart = eng::ScreenRect(*scene, *HudNode("restartBtn"));
  const eng::Rect moved = eng::ScreenRect(*scene, *hint->finger);
  EXPECT_NEAR(moved.x + moved.w * 0.5f, restart.x + restart.w * 0.5f, restart.w * 0.15f);

  game->StartLevel();
  EXPECT_EQ(game->ShownNoMovesHint(), nullptr);
  EXPECT_FALSE(hud->tishiEffect->ActiveSelf());
}

// A board with moves left never shows it.
TEST_F(NoMovesHintTest, NotShownWhileAMoveIsLeft) {
  Boot(kOpenBoard);
  PourAndLand(0, 2);
  EXPECT_TRUE(game->checkCanMove());
  EXPECT_EQ(game->ShownNoMovesHint(), nullptr);
}

}  // namespace
}  // namespace screens_test
