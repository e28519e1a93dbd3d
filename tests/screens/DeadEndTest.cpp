#include <gtest/gtest.h>

#include <utility>

#include "AdviceEnv.h"
#include "engine/ui/HitTest.h"

namespace screens_test {
namespace {

using Verdict = DeadEndNotice::Verdict;

using DeadEndTest = AdviceEnv;

// A pour that loses the level is told once its units land, with the way back: the undos that
// bring back a winnable board while the free undos allow them, else a restart, and the extra
// glass where adding it wins again. Following the way back gives a board the solver, run
// directly, can win.
TEST_F(DeadEndTest, ADeadEndIsToldWithAWayBackThatWinsAgain) {
  struct Case {
    const char* name;
    int level;
    std::vector<std::pair<int, int>> pours;
    bool undosSpent;
    DeadEndNotice::WayBack way;
    const char* target;
    const char* wayText;
  } cases[] = {
      {"one pour deep",
       kDeadEnd,
       {{1, 3}},
       false,
       {1, false, true},
       "backBtn",
       "Undo 1 pour, or add a glass"},
      {"two pours deep",
       kDeadEnd,
       {{1, 3}, {2, 1}},
       false,
       {2, false, true},
       "backBtn",
       "Undo 2 pours, or add a glass"},
      {"free undos spent",
       kDeadEnd,
       {{1, 3}},
       true,
       {0, true, true},
       "addGlassBtn",
       "Add a glass, or restart the level"},
      {"no glass helps", kNeverWon, {{2, 3}}, false, {0, true, false}, "restartBtn", "Restart the level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    Boot(c.level, Common::costNumAddGlass);
    if (c.undosSpent) UseAllUndos();
    Solve();
    EXPECT_EQ(DeadEnd().GetVerdict(), Verdict::None) << "a build is not asked about";
    for (auto [s, d] : c.pours) {
      PourAndLand(s, d);
      Solve();
    }
    ASSERT_TRUE(game->checkCanMove());
    ASSERT_EQ(DeadEnd().GetVerdict(), Verdict::Unwinnable);
    EXPECT_EQ(DeadEnd().Way().undos, c.way.undos);
    EXPECT_EQ(DeadEnd().Way().restart, c.way.restart);
    EXPECT_EQ(DeadEnd().Way().addGlass, c.way.addGlass);
    EXPECT_TRUE(DeadEnd().Shown());
    EXPECT_EQ(DeadEnd().title->GetText(), "This board can't be solved any more");
    EXPECT_EQ(DeadEnd().way->GetText(), c.wayText);
    EXPECT_EQ(DeadEnd().target, c.target);
    EXPECT_TRUE(DeadEnd().finger->ActiveSelf());
    EXPECT_EQ(game->ShownNoMovesHint(), nullptr);
    const nlohmann::json dump = GameDump()["deadEnd"];
    EXPECT_EQ(dump["verdict"], "unwinnable");
    EXPECT_EQ(dump["wayBack"]["undos"], c.way.undos);
    EXPECT_EQ(dump["target"], c.target);
    EXPECT_FALSE(WinnableNow());

    if (c.way.undos > 0) {
      for (int i = 1; i <= c.way.undos; ++i) {
        TapHud("backBtn");
        Solve();
        // Short of the way back the board is still lost, and told so with what is left of it.
        if (i < c.way.undos) {
          EXPECT_EQ(DeadEnd().Way().undos, c.way.undos - i);
          EXPECT_TRUE(DeadEnd().Shown());
        }
      }
    } else if (c.way.addGlass) {
      TapHud("addGlassBtn");
      TapHud("addGlassLayer/coinBtn");
      ASSERT_EQ(game->glassList.size(), 5u);
      Solve();
    } else {
      continue;
    }
    EXPECT_EQ(DeadEnd().GetVerdict(), Verdict::Winnable);
    EXPECT_FALSE(DeadEnd().Shown());
    EXPECT_TRUE(WinnableNow());
  }
}

// On a crowded board the notice's card lay over the bottom row. The board shrinks until every
// glass stands above it, and comes back when the notice goes; an offer opened from the HUD
// takes the notice's place.
TEST_F(DeadEndTest, TheNoticeCoveredTheBottomRow) {
  Boot(kCrowdedDeadEnd, Common::costNumAddGlass);
  ASSERT_EQ(game->glassList.size(), 15u);
  const float scale = game->BoardLayer()->localScale.x;
  PourAndLand(1, 3);
  Solve();
  Step(0.5f);
  ASSERT_TRUE(DeadEnd().Shown());
  const eng::Rect card = eng::ScreenRect(*scene, *DeadEnd().card);
  for (Glass* glass : game->glassList) {
    const eng::Rect g = eng::ScreenRect(*scene, *glass->GetNode());
    EXPECT_LT(g.y + g.h, card.y) << glass->GetNode()->Name() << " reaches under the card (y grows downwards)";
  }
  TapHud("restartBtn");
  EXPECT_FALSE(DeadEnd().Shown());
  EXPECT_EQ(State(UiLayer::Offer::Refresh), "shown");
  TapHud("restartBtn");
  Step(0.5f);
  EXPECT_NEAR(game->BoardLayer()->localScale.x, scale, 1e-4f);
}

// The verdict waits for the pour's units to land, however quickly the worker answers.
TEST_F(DeadEndTest, TheVerdictWaitsForThePourToLand) {
  Boot(kDeadEnd);
  TapGlass(1);
  Step(0.3f);
  TapGlass(3);
  game->Solver()->WaitIdle();
  Frame();
  ASSERT_GT(game->moveElementNum, 0);
  EXPECT_FALSE(DeadEnd().Shown());
  Step(1.0f);
  Solve();
  EXPECT_TRUE(DeadEnd().Shown());
}

// Where no pour at all is left, "No moves left" speaks and the notice stays away; the dump
// still gives the verdict.
TEST_F(DeadEndTest, NoPourLeftKeepsTheNoMovesHint) {
  Boot(kNoPourLeft);
  PourAndLand(0, 1);
  Solve();
  ASSERT_FALSE(game->checkCanMove());
  EXPECT_NE(game->ShownNoMovesHint(), nullptr);
  EXPECT_EQ(DeadEnd().GetVerdict(), Verdict::Unwinnable);
  EXPECT_FALSE(DeadEnd().Shown());
  EXPECT_EQ(GameDump()["deadEnd"]["verdict"], "unwinnable");
}

// A solver whose budget runs out before it can prove anything claims nothing: no dead end is
// told, and the hint button keeps spinning without spending the free hint until the board
// changes.
TEST_F(DeadEndTest, AnAnswerCutShortSaysNothing) {
  Boot(kDeadEnd);
  game->UseSolveOptions(levelkit::SolveOptions{.stateBudget = 1, .heuristicWeight = 1});
  PourAndLand(1, 3);
  Solve();
  EXPECT_EQ(DeadEnd().GetVerdict(), Verdict::Unknown);
  EXPECT_FALSE(DeadEnd().Shown());
  EXPECT_EQ(GameDump()["deadEnd"]["verdict"], "unknown");

  TapHud("hintBtn");
  Solve();
  Step(1.0f);
  EXPECT_EQ(Hint().GetState(), HintGuide::State::Thinking);
  EXPECT_TRUE(HudNode("hintBtn/hintSpinner")->ActiveSelf());
  EXPECT_EQ(GameDump()["hint"]["state"], "thinking");
  TapHud("backBtn");
  EXPECT_EQ(Hint().GetState(), HintGuide::State::Idle);
  EXPECT_FALSE(HudNode("hintBtn/hintSpinner")->ActiveSelf());
  EXPECT_TRUE(Hint().FreeLeft());
  EXPECT_TRUE(HudNode("hintBtn/hintFree")->ActiveSelf());
}

}  // namespace
}  // namespace screens_test
