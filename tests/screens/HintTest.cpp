#include <gtest/gtest.h>

#include <cmath>

#include "AdviceEnv.h"
#include "engine/ui/HitTest.h"

namespace screens_test {
namespace {

using Offer = UiLayer::Offer;
using State = HintGuide::State;

class HintTest : public AdviceEnv {
 protected:
  // The hint button, paying with coins when its offer opens, then the worker's answer.
  void AskForAHint() {
    TapHud("hintBtn");
    if (hud->StateOf(Offer::Hint) == UiLayer::OfferState::Shown) TapHud("hintLayer/coinBtn");
    Solve(2);
  }
  // Where the layout stands a glass, at rest.
  float RestY(int index) {
    return game->GetPositionList(static_cast<int>(game->glassList.size())).at(static_cast<size_t>(index)).y;
  }
  bool HudShown(const std::string& path) const { return HudNode(path)->ActiveInHierarchy(); }
};

// A stuck player asks for a hint at every step: each points at a pour the player can make,
// the source glass risen a little and the arrow running from it to the destination's mouth;
// following them wins in the fewest pours. The first is free, the others cost 20 coins each.
TEST_F(HintTest, FollowingOnlyHintsWinsInTheFewestPours) {
  Boot(kDeadEnd, 7 * Common::costNumHint);
  ASSERT_EQ(FewestPours(), 8);
  int pours = 0;
  while (!game->IsWinLocked() && pours < 20) {
    SCOPED_TRACE("pour " + std::to_string(pours + 1));
    AskForAHint();
    ASSERT_EQ(Hint().GetState(), State::Shown);
    const int src = Hint().Source(), des = Hint().Destination();
    const nlohmann::json dump = GameDump()["hint"];
    EXPECT_EQ(dump["state"], "shown");
    EXPECT_EQ(dump["src"], src);
    EXPECT_EQ(dump["des"], des);

    Step(0.3f);
    EXPECT_NEAR(G(src).GetNode()->localPosition.y, RestY(src) + HintGuide::kNudge, 0.01f);
    // The arrow's head ends over the destination's mouth, its tail over the source.
    const eng::Rect head = eng::ScreenRect(*scene, *Hint().head);
    const eng::Rect desRect = eng::ScreenRect(*scene, *G(des).GetNode());
    const eng::Rect srcRect = eng::ScreenRect(*scene, *G(src).GetNode());
    const float headX = head.x + head.w * 0.5f;
    EXPECT_NEAR(headX, desRect.x + desRect.w * 0.5f, desRect.w * 0.5f);
    EXPECT_LT(head.y, desRect.y) << "above the destination (y grows downwards on screen)";
    EXPECT_GT(std::abs(headX - (srcRect.x + srcRect.w * 0.5f)),
              std::abs(headX - (desRect.x + desRect.w * 0.5f)));

    PourAndLand(src, des);
    ++pours;
    EXPECT_FALSE(Hint().arrow->ActiveSelf());
    EXPECT_FLOAT_EQ(G(src).GetNode()->localPosition.y, RestY(src));
  }
  EXPECT_TRUE(game->IsWinLocked());
  EXPECT_EQ(pours, 8);
  EXPECT_EQ(storage->playerData.coin, 0);
}

// The level's first hint is free and opens no offer; a later one goes through the hint's offer
// with the coin and video rules of the others. A hint already on screen is not paid for twice,
// and a new build of the level brings a free hint again.
TEST_F(HintTest, TheFirstHintIsFreeAndLaterOnesFollowTheOfferRules) {
  struct Case {
    const char* name;
    eng::PlatformKind platform;
    int coins;
    const char* choice;
    bool granted;
    std::vector<std::string> tips;
    int coinsAfter;
  } cases[] = {
      {"coins short",
       eng::PlatformKind::Other,
       19,
       "hintLayer/coinBtn",
       false,
       {"Oops, not enough coins"},
       19},
      {"coins", eng::PlatformKind::Other, 20, "hintLayer/coinBtn", true, {}, 0},
      {"video on a desktop", eng::PlatformKind::Other, 0, "hintLayer/videoBtn", true, {}, 0},
      {"video not ready", eng::PlatformKind::Mac, 0, "hintLayer/videoBtn", false, {"Video is not ready"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startPlatform = c.platform;
    StartOver();
    if (c.platform == eng::PlatformKind::Mac) NoVideoWillLoad();
    Boot(kDeadEnd, c.coins);
    EXPECT_TRUE(HudShown("hintBtn/hintFree"));
    // The desktop key H presses the button.
    PressKey("h");
    EXPECT_EQ(State(Offer::Hint), "hidden");
    EXPECT_EQ(Hint().GetState(), State::Thinking);
    EXPECT_TRUE(HudShown("hintBtn/hintSpinner"));
    Solve(2);
    ASSERT_EQ(Hint().GetState(), State::Shown);
    EXPECT_FALSE(HudShown("hintBtn/hintSpinner"));
    EXPECT_FALSE(HudShown("hintBtn/hintFree"));
    EXPECT_EQ(storage->playerData.coin, c.coins);
    // Asked again while shown: nothing opens, nothing is paid.
    TapHud("hintBtn");
    EXPECT_EQ(State(Offer::Hint), "hidden");
    EXPECT_EQ(storage->playerData.coin, c.coins);

    PourAndLand(Hint().Source(), Hint().Destination());
    ASSERT_EQ(Hint().GetState(), State::Idle);
    TapHud("hintBtn");
    Step(0.3f);
    ASSERT_EQ(State(Offer::Hint), "shown");
    EXPECT_EQ(hud->hintCoinNumTxt->GetText(), "20");
    eng::LogCapture log;
    TapHud(c.choice);
    Step(0.5f);
    Solve(2);
    EXPECT_EQ(Tips(), c.tips);
    EXPECT_EQ(storage->playerData.coin, c.coinsAfter);
    EXPECT_EQ(Hint().GetState(), c.granted ? State::Shown : State::Idle);
    EXPECT_EQ(State(Offer::Hint), c.granted || c.platform == eng::PlatformKind::Mac ? "hidden" : "shown");
    if (c.platform == eng::PlatformKind::Mac) {
      EXPECT_TRUE(log.Contains("QADEBUG UiLayer Hint fail"));
    }

    game->Restart();
    Frame();
    EXPECT_TRUE(HudShown("hintBtn/hintFree"));
    EXPECT_EQ(Hint().GetState(), State::Idle);
    Step(1.0f);
    const int coins = storage->playerData.coin;
    TapHud("hintBtn");
    EXPECT_NE(State(Offer::Hint), "shown");
    // The start was answered before: the hint is there at once.
    EXPECT_EQ(Hint().GetState(), State::Shown);
    EXPECT_EQ(storage->playerData.coin, coins);
  }
}

// The hint is for the board as it stands. A glass the player lifted that is not the source
// goes down, so that the next tap lifts the source; a hint asked while a pour's units fly
// waits for them to land.
TEST_F(HintTest, ALiftedGlassGoesDownAndUnitsInFlightLandFirst) {
  Boot(kDeadEnd, Common::costNumHint);
  // The glass the first hint does not pour from: asked of the worker ahead.
  levelkit::Board board;
  std::string error;
  ASSERT_TRUE(levelkit::BoardFromGlasses(Board(), board, error)) << error;
  game->Solver()->Query(board);
  game->Solver()->WaitIdle();
  const int other = game->Solver()->Query(board).next.src == 0 ? 2 : 0;
  TapGlass(other);
  Step(0.3f);
  ASSERT_EQ(game->selectIndex, other);
  AskForAHint();
  ASSERT_EQ(Hint().GetState(), State::Shown);
  EXPECT_EQ(game->selectIndex, GameManager::NOT_SELECT);
  Step(0.3f);
  EXPECT_FALSE(G(other).isMoveUp);
  const int src = Hint().Source(), des = Hint().Destination();

  TapGlass(src);
  Step(0.3f);
  TapGlass(des);
  ASSERT_GT(game->moveElementNum, 0);
  AskForAHint();
  EXPECT_EQ(storage->playerData.coin, 0);
  EXPECT_EQ(Hint().GetState(), State::Thinking) << "units still in flight";
  Step(1.0f);
  EXPECT_EQ(Hint().GetState(), State::Shown);
}

// The arrow goes, and the risen glass settles, with an undo, a restart or an added glass.
TEST_F(HintTest, ThePointerGoesWhenTheBoardChanges) {
  enum class Change { Undo, Restart, AddedGlass };
  struct Case {
    const char* name;
    Change change;
  } cases[] = {{"undo", Change::Undo}, {"restart", Change::Restart}, {"added glass", Change::AddedGlass}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    Boot(kDeadEnd, Common::costNumHint + Common::costNumAddGlass);
    AskForAHint();
    ASSERT_EQ(Hint().GetState(), State::Shown);
    PourAndLand(Hint().Source(), Hint().Destination());
    AskForAHint();
    ASSERT_EQ(Hint().GetState(), State::Shown);
    const int src = Hint().Source();
    Step(0.3f);
    ASSERT_NE(G(src).GetNode()->localPosition.y, RestY(src));
    switch (c.change) {
      case Change::Undo:
        TapHud("backBtn");
        break;
      case Change::Restart:
        game->Restart();
        break;
      case Change::AddedGlass:
        TapHud("addGlassBtn");
        TapHud("addGlassLayer/coinBtn");
        ASSERT_EQ(game->glassList.size(), 5u);
        break;
    }
    Frame();
    EXPECT_EQ(Hint().GetState(), State::Idle);
    EXPECT_FALSE(Hint().arrow->ActiveSelf());
    EXPECT_FLOAT_EQ(G(src).GetNode()->localPosition.y, RestY(src));
  }
}

// The bottom row holds four buttons now: on every usual screen shape they stand apart, and
// the hint's offer, at the row's end, lies on screen with its choices inside its bubble.
TEST_F(HintTest, TheHintOfferStaysOnScreen) {
  struct Shape {
    int width, height;
  } shapes[] = {{540, 960}, {450, 1000}, {360, 640}, {768, 1024}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    screenWidth = shape.width;
    screenHeight = shape.height;
    StartOver();
    Boot(kDeadEnd);
    const char* buttons[] = {"backBtn", "restartBtn", "addGlassBtn", "hintBtn"};
    for (int i = 0; i + 1 < 4; ++i) {
      const eng::Rect a = eng::ScreenRect(*scene, *HudNode(buttons[i]));
      const eng::Rect b = eng::ScreenRect(*scene, *HudNode(buttons[i + 1]));
      EXPECT_LT(a.x + a.w, b.x) << buttons[i] << " overlaps " << buttons[i + 1];
    }
    AskForAHint();
    PourAndLand(Hint().Source(), Hint().Destination());
    TapHud("hintBtn");
    Step(0.5f);
    ASSERT_EQ(State(Offer::Hint), "shown");
    const eng::Rect card = eng::ScreenRect(*scene, *HudNode("hintLayer"));
    EXPECT_GE(card.x, 0.0f);
    EXPECT_LE(card.x + card.w, static_cast<float>(shape.width));
    for (const char* part : {"title", "coinBtn", "videoBtn"}) {
      const eng::Rect r = eng::ScreenRect(*scene, *HudNode(std::string("hintLayer/") + part));
      EXPECT_GE(r.x, card.x) << part;
      EXPECT_LE(r.x + r.w, card.x + card.w) << part;
      EXPECT_GE(r.y, card.y) << part;
      EXPECT_LE(r.y + r.h, card.y + card.h) << part;
    }
  }
}

}  // namespace
}  // namespace screens_test
