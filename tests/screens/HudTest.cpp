#include <nlohmann/json.hpp>

#include "ScreensEnv.h"
#include "engine/anim/AnimationPlayer.h"
#include "ui/UIManager.h"

namespace screens_test {
namespace {

using Offer = UiLayer::Offer;

class HudTest : public ScreensEnv {
 protected:
  // Spends the level's free undos, as five pours each taken back would.
  void UseAllUndos() {
    game->curBackNum = GameManager::MAX_BACK_NUM;
    game->RefreshBackTxt();
  }
  std::string BadgeText() const { return hud->leftNumTxt->GetText(); }
  bool Shown(const std::string& hudPath) const { return HudNode(hudPath)->ActiveSelf(); }
  // A quick double tap: both taps arrive in one frame.
  void DoubleTapHud(const std::string& hudPath) {
    const eng::Rect r = eng::ScreenRect(*scene, *HudNode(hudPath));
    const eng::Vec2 at{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    for (int i = 0; i < 2; ++i) {
      eng::PointerInput::Get().Push(eng::PointerAction::Press, at);
      eng::PointerInput::Get().Push(eng::PointerAction::Release, at);
    }
    Frame();
  }
};

TEST_F(HudTest, LevelTextPricesAndTheAddGlassButtonFollowTheLevel) {
  struct Case {
    int level;
    bool addGlassShown;
  } cases[] = {{kTutorial, false}, {kOpenBoard, true}, {kLast, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    storage->playerData.maxLevel = c.level;
    storage->playerData.curLevel = c.level;
    if (scene->GetClock().frameCount == 0) Frame();
    game->StartLevel();
    EXPECT_EQ(hud->levelTxt->GetText(), std::to_string(c.level));
    EXPECT_EQ(Shown("addGlassBtn"), c.addGlassShown);
    EXPECT_EQ(BadgeText(), "5");
    EXPECT_TRUE(Shown("backBtn/backNormal"));
  }
  EXPECT_EQ(hud->backCoinNumTxt->GetText(), "10");
  EXPECT_EQ(hud->refreshCoinNumTxt->GetText(), "30");
  EXPECT_EQ(hud->addGlassCoinNumTxt->GetText(), "50");
}

TEST_F(HudTest, UndoIsFreeWhileUndosLastThenTogglesItsOfferAndTheCoinChoiceRefills) {
  Boot(kOpenBoard, 25);
  const auto start = Board();
  for (int i = 1; i <= GameManager::MAX_BACK_NUM; ++i) {
    SCOPED_TRACE("undo " + std::to_string(i));
    PourAndLand(0, 2);
    TapHud("backBtn");
    EXPECT_EQ(Board(), start);
    EXPECT_EQ(State(Offer::Back), "hidden");
    EXPECT_EQ(BadgeText(), i < 5 ? std::to_string(5 - i) : "video");
    EXPECT_EQ(Shown("backBtn/backNormal"), i < 5);
  }
  PourAndLand(0, 2);
  const auto poured = Board();
  TapHud("backBtn");
  EXPECT_EQ(Board(), poured);
  EXPECT_EQ(State(Offer::Back), "shown");
  Step(0.3f);
  TapHud("backBtn");
  EXPECT_EQ(State(Offer::Back), "closing");
  // A tap while it closes finds it still shown and closes it again; it ends hidden.
  Frame();
  TapHud("backBtn");
  EXPECT_EQ(State(Offer::Back), "closing");
  Step(0.3f);
  EXPECT_EQ(State(Offer::Back), "hidden");
  EXPECT_FALSE(Shown("backFiveLayer"));

  // Paying for more undos performs the undo the player tapped for: one of the five is used.
  TapHud("backBtn");
  Step(0.3f);
  TapHud("backFiveLayer/coinBtn");
  EXPECT_EQ(storage->playerData.coin, 15);
  EXPECT_EQ(Board(), start);
  EXPECT_EQ(BadgeText(), "4");
  EXPECT_TRUE(Shown("backBtn/backNormal"));
  Step(0.3f);
  EXPECT_EQ(State(Offer::Back), "hidden");
  PourAndLand(0, 2);
  TapHud("backBtn");
  EXPECT_EQ(Board(), start);
  EXPECT_EQ(BadgeText(), "3");
}

// With nothing to undo the refill still pays for five, and the undo it performs uses none.
TEST_F(HudTest, UndoRefillWithNothingToUndoKeepsAllFive) {
  Boot(kOpenBoard, 10);
  const auto start = Board();
  UseAllUndos();
  TapHud("backBtn");
  Step(0.3f);
  ASSERT_EQ(State(Offer::Back), "shown");
  TapHud("backFiveLayer/coinBtn");
  EXPECT_EQ(storage->playerData.coin, 0);
  EXPECT_EQ(Board(), start);
  EXPECT_EQ(BadgeText(), "5");
}

// Too few coins: the tip, nothing spent, nothing done, the offer left open. Enough: paid,
// done, the offer closes.
TEST_F(HudTest, CoinChoicesChargeTheirPriceOrShowTheTip) {
  struct Case {
    const char* name;
    const char* opener;
    const char* coinBtn;
    Offer offer;
    int coins;
    bool paid;
  } cases[] = {
      {"restart short", "restartBtn", "refreshLayer/coinBtn", Offer::Refresh, 29, false},
      {"restart", "restartBtn", "refreshLayer/coinBtn", Offer::Refresh, 30, true},
      {"add glass short", "addGlassBtn", "addGlassLayer/coinBtn", Offer::AddGlass, 49, false},
      {"add glass", "addGlassBtn", "addGlassLayer/coinBtn", Offer::AddGlass, 50, true},
      {"undo short", "backBtn", "backFiveLayer/coinBtn", Offer::Back, 9, false},
      {"undo", "backBtn", "backFiveLayer/coinBtn", Offer::Back, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    Boot(kOpenBoard, c.coins);
    const auto start = Board();
    PourAndLand(0, 2);
    const auto poured = Board();
    if (c.offer == Offer::Back) UseAllUndos();
    TapHud(c.opener);
    Step(0.3f);
    ASSERT_EQ(State(c.offer), "shown");
    TapHud(c.coinBtn);
    if (!c.paid) {
      EXPECT_EQ(Tips(), std::vector<std::string>{"Oops, not enough coins"});
      EXPECT_EQ(storage->playerData.coin, c.coins);
      EXPECT_EQ(Board(), poured);
      EXPECT_EQ(State(c.offer), "shown");
      EXPECT_FALSE(hud->addPlateMask->ActiveSelf());
      if (c.offer == Offer::Back) {
        EXPECT_EQ(BadgeText(), "video");
      }
      continue;
    }
    EXPECT_TRUE(Tips().empty());
    EXPECT_EQ(storage->playerData.coin, 0);
    EXPECT_EQ(HudNode("coinItem/coinNum")->GetComponent<eng::Text>()->GetText(), "0");
    EXPECT_EQ(State(c.offer), "closing");
    switch (c.offer) {
      case Offer::Refresh:
        EXPECT_EQ(Board(), start);
        break;
      case Offer::AddGlass:
        EXPECT_EQ(game->glassList.size(), 5u);
        EXPECT_TRUE(hud->addPlateMask->ActiveSelf());
        break;
      case Offer::Back:
        // The refill performs the undo that was asked for.
        EXPECT_EQ(Board(), start);
        EXPECT_EQ(BadgeText(), "4");
        break;
      case Offer::Hint:  // its offer opens only once the free hint is spent: HintTest
        break;
    }
    Step(0.3f);
    EXPECT_EQ(State(c.offer), "hidden");
  }
}

// A closing offer is still on screen for its clip: a second tap on a choice, in the same frame
// or while the clip plays, must not charge again for what has been given (the second extra
// glass is refused after its 50 coins are gone).
TEST_F(HudTest, AChoiceActsOnceWhileItsOfferCloses) {
  struct Case {
    const char* name;
    const char* opener;
    const char* coinBtn;
    Offer offer;
    int price;
  } cases[] = {
      {"restart", "restartBtn", "refreshLayer/coinBtn", Offer::Refresh, 30},
      {"add glass", "addGlassBtn", "addGlassLayer/coinBtn", Offer::AddGlass, 50},
      {"undo", "backBtn", "backFiveLayer/coinBtn", Offer::Back, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    Boot(kOpenBoard, 3 * c.price);
    if (c.offer == Offer::Back) UseAllUndos();
    TapHud(c.opener);
    Step(0.3f);
    ASSERT_EQ(State(c.offer), "shown");
    DoubleTapHud(c.coinBtn);
    EXPECT_EQ(storage->playerData.coin, 2 * c.price);
    ASSERT_EQ(State(c.offer), "closing");
    TapHud(c.coinBtn);
    EXPECT_EQ(storage->playerData.coin, 2 * c.price);
    EXPECT_TRUE(Tips().empty());
    if (c.offer == Offer::AddGlass) {
      EXPECT_EQ(game->glassList.size(), 5u);
    }
    Step(0.5f);
    EXPECT_EQ(State(c.offer), "hidden");
  }
}

TEST_F(HudTest, AddGlassOnceAddedSaysAlreadyBoughtAndClosesItsOffer) {
  Boot(kOpenBoard, 50);
  TapHud("addGlassBtn");
  TapHud("addGlassLayer/coinBtn");
  ASSERT_EQ(game->glassList.size(), 5u);
  Step(0.3f);
  TapHud("addGlassBtn");
  EXPECT_EQ(State(Offer::AddGlass), "hidden");
  EXPECT_EQ(Tips(), std::vector<std::string>{"Already bought"});
  EXPECT_EQ(game->glassList.size(), 5u);

  // The cover stays over the button through a restart of the level, and goes with the level.
  Step(1.1f);
  StartOver();
  Boot(kOpenBoard);
  TapHud("addGlassBtn");
  ASSERT_EQ(State(Offer::AddGlass), "shown");
  // The glass arrives while the offer is open (a video answering late).
  game->AddOneGlass();
  TapHud("addGlassBtn");
  EXPECT_EQ(State(Offer::AddGlass), "closing");
  EXPECT_EQ(Tips(), std::vector<std::string>{"Already bought"});
}

TEST_F(HudTest, AtMostOneOfferIsOpenAndTheDumpShowsEach) {
  Boot(kOpenBoard);
  auto dumpOffers = [this] {
    nlohmann::json out;
    hud->Dump(out);
    return out["offers"];
  };
  TapHud("addGlassBtn");
  Step(0.3f);
  TapHud("restartBtn");
  EXPECT_EQ(
      dumpOffers(),
      nlohmann::json::parse(
          R"({"backFiveLayer":"hidden","refreshLayer":"shown","addGlassLayer":"closing","hintLayer":"hidden"})"));
  Step(0.3f);
  EXPECT_EQ(
      dumpOffers(),
      nlohmann::json::parse(
          R"({"backFiveLayer":"hidden","refreshLayer":"shown","addGlassLayer":"hidden","hintLayer":"hidden"})"));
  // Undo with undos left closes the other two and undoes.
  PourAndLand(0, 2);
  EXPECT_EQ(State(Offer::Refresh), "shown");
  TapHud("backBtn");
  EXPECT_EQ(State(Offer::Refresh), "closing");
  Step(0.3f);
  // The shop and the settings leave an open offer as it is; the level list closes it.
  TapHud("addGlassBtn");
  TapHud("shopBtn");
  TapHud("settingBtn");
  EXPECT_EQ(State(Offer::AddGlass), "shown");
  // The shop and the settings panel are open over the HUD now: closed before the next tap
  // reaches it.
  UIManager::Instance()->ClosePanel("SettingLayer");
  UIManager::Instance()->ClosePanel("ShopLayer");
  Frame();
  TapHud("levelBtn");
  EXPECT_EQ(State(Offer::AddGlass), "closing");

  nlohmann::json out;
  hud->Dump(out);
  EXPECT_EQ(out["levelTxt"], "2");
  EXPECT_EQ(out["leftNumTxt"], "4");
  EXPECT_EQ(out["refreshCoinNumTxt"], "30");
}

// On a desktop other than macOS every video choice grants its reward at once, and the offer
// closes before the outcome is known.
TEST_F(HudTest, VideoChoicesGrantAtOnceOnADesktop) {
  struct Case {
    const char* opener;
    const char* videoBtn;
    Offer offer;
  } cases[] = {
      {"backBtn", "backFiveLayer/videoBtn", Offer::Back},
      {"restartBtn", "refreshLayer/videoBtn", Offer::Refresh},
      {"addGlassBtn", "addGlassLayer/videoBtn", Offer::AddGlass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    StartOver();
    Boot(kOpenBoard);
    const auto start = Board();
    PourAndLand(0, 2);
    if (c.offer == Offer::Back) UseAllUndos();
    TapHud(c.opener);
    TapHud(c.videoBtn);
    EXPECT_EQ(State(c.offer), "closing");
    EXPECT_EQ(storage->playerData.coin, 0);
    switch (c.offer) {
      case Offer::Back:
        EXPECT_EQ(BadgeText(), "5");
        EXPECT_EQ(game->curBackNum, 0);
        break;
      case Offer::Refresh:
        EXPECT_EQ(Board(), start);
        break;
      case Offer::AddGlass:
        EXPECT_EQ(game->glassList.size(), 5u);
        EXPECT_TRUE(hud->addPlateMask->ActiveSelf());
        break;
      case Offer::Hint:  // HintTest
        break;
    }
  }
}

// On a platform with ads, a video that cannot be shown grants nothing: the offer has already
// closed, and the ad manager's tip tells the player.
TEST_F(HudTest, AVideoThatCannotBeShownGrantsNothing) {
  struct Case {
    const char* opener;
    const char* videoBtn;
    Offer offer;
    const char* failLine;
  } cases[] = {
      {"backBtn", "backFiveLayer/videoBtn", Offer::Back, "QADEBUG WatchAddBack fail"},
      {"restartBtn", "refreshLayer/videoBtn", Offer::Refresh, "QADEBUG UiLayer showRefreshVideo fail"},
      {"addGlassBtn", "addGlassLayer/videoBtn", Offer::AddGlass, "QADEBUG UiLayer AddOneGlass fail"},
  };
  startPlatform = eng::PlatformKind::Mac;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    StartOver();
    NoVideoWillLoad();
    Boot(kOpenBoard);
    PourAndLand(0, 2);
    const auto poured = Board();
    if (c.offer == Offer::Back) UseAllUndos();
    TapHud(c.opener);
    eng::LogCapture log;
    TapHud(c.videoBtn);
    Step(0.5f);
    EXPECT_TRUE(log.Contains(c.failLine));
    EXPECT_EQ(Tips(), std::vector<std::string>{"Video is not ready"});
    EXPECT_EQ(State(c.offer), "hidden");
    EXPECT_EQ(Board(), poured);
    EXPECT_FALSE(hud->addPlateMask->ActiveSelf());
    if (c.offer == Offer::Back) {
      EXPECT_EQ(BadgeText(), "video");
    }
  }
}

// The keys press the buttons: R opens the restart offer (no free restart), U undoes, G opens
// the add-glass offer, and a hidden button cannot be pressed.
TEST_F(HudTest, DesktopKeysPressTheHudButtons) {
  Boot(kOpenBoard);
  const auto start = Board();
  PourAndLand(0, 2);
  const auto poured = Board();
  PressKey("r");
  EXPECT_EQ(Board(), poured);
  EXPECT_EQ(State(Offer::Refresh), "shown");
  PressKey("u");
  EXPECT_EQ(Board(), start);
  EXPECT_EQ(State(Offer::Refresh), "closing");
  PressKey("g");
  EXPECT_EQ(State(Offer::AddGlass), "shown");
  EXPECT_EQ(game->glassList.size(), 4u);
  PressKey("g");
  EXPECT_EQ(State(Offer::AddGlass), "closing");

  storage->playerData.curLevel = kTutorial;
  game->StartLevel();
  Step(0.3f);
  PressKey("g");
  EXPECT_EQ(State(Offer::AddGlass), "hidden");
}

TEST_F(HudTest, NoMoveLeftShowsTheHintUntilTheUndo) {
  Boot(kNoMove);
  EXPECT_FALSE(hud->tishiEffect->ActiveSelf());
  PourAndLand(0, 1);
  EXPECT_TRUE(hud->tishiEffect->ActiveSelf());
  EXPECT_TRUE(hud->m_Animation->IsPlaying(UiLayer::kTishiClip));
  TapHud("backBtn");
  EXPECT_FALSE(hud->tishiEffect->ActiveSelf());
  EXPECT_FALSE(hud->m_Animation->IsPlaying());
}

// From the last landing of a won level until the win screen opens, nothing on the board or
// the HUD's undo, restart and add-glass buttons can change the won board.
TEST_F(HudTest, AWonBoardCannotBeTakenBackBeforeTheWinScreen) {
  Boot(kOnePour, 100);
  TapGlass(1);
  Step(0.3f);
  TapGlass(0);
  Step(0.6f);
  ASSERT_TRUE(game->IsWinLocked());
  const auto won = Board();
  TapHud("backBtn");
  TapHud("restartBtn");
  TapHud("addGlassBtn");
  TapGlass(0);
  PressKey("u");
  EXPECT_EQ(Board(), won);
  EXPECT_EQ(game->selectIndex, GameManager::NOT_SELECT);
  EXPECT_EQ(State(Offer::Refresh), "hidden");
  EXPECT_EQ(State(Offer::AddGlass), "hidden");
  EXPECT_EQ(storage->playerData.coin, 100);
  Step(1.0f);
  EXPECT_FALSE(game->IsWinLocked());
}

// A panel opened in the second before the win screen could build another level (the level
// list, the debug jump behind the settings, the shop's OK), and the win screen then paid and
// advanced that level instead. The panel buttons wait for the win screen too.
TEST_F(HudTest, WinLostToAPanelOpenedBeforeTheWinScreen) {
  for (const char* button : {"levelBtn", "shopBtn", "settingBtn"}) {
    SCOPED_TRACE(button);
    StartOver();
    Boot(kOnePour, 0);
    TapGlass(1);
    Step(0.3f);
    TapGlass(0);
    Step(0.6f);
    ASSERT_TRUE(game->IsWinLocked());
    TapHud(button);
    Step(0.1f);
    EXPECT_EQ(ui->TopPanel(), nullptr);
    Step(1.0f);
    ASSERT_NE(ui->GetPanel("Prefabs/ui/Clear"), nullptr);
    EXPECT_EQ(storage->playerData.curLevel, kOnePour + 1);
    EXPECT_EQ(storage->playerData.maxLevel, kOnePour + 1);
    // Once the win screen has closed the buttons work again.
    TapPath("Main/Canvas/dialogLayer/WinLayer/panel/oneBtn/nextBtn");
    Step(0.5f);
    TapHud(button);
    Step(0.5f);
    EXPECT_NE(ui->TopPanel(), nullptr);
  }
}

}  // namespace
}  // namespace screens_test
