#include <cmath>

#include "ScreensEnv.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "app/Common.h"
#include "screens/WinLayer.h"
#include "ui/EffectManager.h"

namespace screens_test {
namespace {

constexpr const char* kWin = "Main/Canvas/dialogLayer/WinLayer/panel/";
constexpr const char* kInterstitial = "QADEBUG AdManager ShowInterstitialAd";

class WinTest : public ScreensEnv {
 protected:
  // Pours glass 1 onto glass 0 (a level of the fixture won in one pour) and waits for the
  // win screen.
  void WinTheLevel() {
    TapGlass(1);
    Step(0.3f);
    TapGlass(0);
    Step(1.8f);
  }
  WinLayer* Win() const { return dynamic_cast<WinLayer*>(ui->GetPanel(WinLayer::skinPath)); }
  bool Shown(const std::string& path) const { return Node(kWin + path)->ActiveSelf(); }
  int CoinsFlying() const {
    int n = 0;
    for (const auto& coin : EffectManager::Instance()->coinList) n += coin && coin->ActiveSelf() ? 1 : 0;
    return n;
  }
  float CatShare(const WinLayer& win) const {
    const float x0 = win.catStartObj->localPosition.x, x1 = win.catEndObj->localPosition.x;
    return (win.catRoot->localPosition.x - x0) / (x1 - x0);
  }
};

// What the screen shows after a win: the reward and the chest bar for the newest level, one
// step of the bar per level and a full chest every fifth; nothing to earn on a replay.
TEST_F(WinTest, TheScreenShowsTheRewardAndOneStepOfTheChestBar) {
  struct Case {
    int level, maxLevel;
    bool reward, twoBtn;
    int step;  // 0: no bar
  } cases[] = {
      {3, 3, true, false, 3},
      {5, 5, true, true, 5},
      {10, 10, true, true, 5},
      {4, 9, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " of " + std::to_string(c.maxLevel));
    StartOver();
    Boot(c.level, 0, c.maxLevel);
    TapGlass(1);
    Step(0.3f);
    TapGlass(0);
    Step(1.4f);
    WinLayer* win = Win();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->curLevel, c.level);
    EXPECT_EQ(win->needGetCoin, c.reward);
    EXPECT_EQ(win->noAd, c.twoBtn);
    // The record names the next level while the screen shows.
    EXPECT_EQ(storage->playerData.curLevel, c.level + 1);
    EXPECT_EQ(Shown("rewardObj"), c.reward);
    EXPECT_EQ(Shown("oneBtn"), !c.twoBtn);
    EXPECT_EQ(Shown("twoBtn"), c.twoBtn);
    EXPECT_EQ(Shown("progressRoot/beiguang"), c.twoBtn);
    EXPECT_FALSE(Shown("finishAllObj"));
    EXPECT_EQ(Shown("progressRoot"), c.step > 0);
    if (c.step > 0) {
      const float from = (c.step - 1) / 5.0f, to = c.step / 5.0f;
      // The screen opened a little under 0.4 s ago; the bar and the cat go the step in 1 s.
      EXPECT_GT(win->progress->Value(), from);
      EXPECT_LT(win->progress->Value(), from + 0.4f * (to - from) + 0.01f);
      EXPECT_TRUE(win->m_Animation->IsPlaying("Clear_baoxiang_0" + std::to_string(c.step)));
      Step(1.0f);
      EXPECT_FLOAT_EQ(win->progress->Value(), to);
      EXPECT_NEAR(CatShare(*win), to, 1e-4);
      EXPECT_EQ(win->catRoot->localPosition.z, 0.0f);
    }
    TapPath(kWin + std::string(c.twoBtn ? "twoBtn/nextBtn" : "oneBtn/nextBtn"));
    EXPECT_EQ(Win(), nullptr);
    EXPECT_EQ(storage->playerData.coin, c.reward ? 25 : 0);
    EXPECT_EQ(CoinsFlying(), c.reward && !EffectManager::Instance()->WaitingForAd() ? 10 : 0);
    EXPECT_EQ(hud->levelTxt->GetText(), std::to_string(c.level + 1));
    EXPECT_FALSE(game->IsWinLocked());
  }
}

// The card is as tall as what it shows: no wide empty band under the button, and the parts
// shown stacked inside it without overlapping, also when a replay shows only the button.
TEST_F(WinTest, TheCardFitsWhatItShows) {
  const struct { int level, maxLevel; } cases[] = {{3, 3}, {5, 5}, {4, 9}};
  float replayHeight = 0.0f, rewardHeight = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " of " + std::to_string(c.maxLevel));
    StartOver();
    Boot(c.level, 0, c.maxLevel);
    WinTheLevel();
    const eng::Node* card = Node(std::string(kWin).substr(0, std::string(kWin).size() - 1));
    ASSERT_NE(card, nullptr);
    const float top = card->size.y * 0.5f;
    float above = top - 100.0f;  // under the title ribbon
    for (const char* part : {"progressRoot", "rewardObj", "oneBtn", "twoBtn"}) {
      const eng::Node* n = Node(kWin + std::string(part));
      if (!n->ActiveSelf()) continue;
      SCOPED_TRACE(part);
      EXPECT_LE(n->localPosition.y + n->size.y * 0.5f, above);
      above = n->localPosition.y - n->size.y * 0.5f;
    }
    EXPECT_GE(above, -top);
    EXPECT_LE(above, -top + 80.0f);
    EXPECT_NEAR(Node(kWin + std::string("title"))->localPosition.y, top - 28.0f, 0.5f);
    (c.level < c.maxLevel ? replayHeight : rewardHeight) = card->size.y;
  }
  EXPECT_LT(replayHeight, 400.0f);
  EXPECT_GT(rewardHeight, replayHeight);
}

TEST_F(WinTest, TheVideoPaysTenTimesAndAsksForNoInterstitial) {
  Boot(5, 0, 5);
  WinTheLevel();
  eng::LogCapture log;
  TapPath(kWin + std::string("twoBtn/videoBtn"));
  EXPECT_TRUE(log.Contains("QADEBUG WinLayer GetReward Success"));
  EXPECT_EQ(Win(), nullptr);
  EXPECT_EQ(storage->playerData.coin, Common::winVideoCoin);
  EXPECT_EQ(CoinsFlying(), 20);
  EXPECT_EQ(log.Count(kInterstitial), 0);
  EXPECT_EQ(storage->playerData.curLevel, 6);
  EXPECT_EQ(Units(G(0)), (std::vector<int>{1, 1, 1}));
}

// Every fifth level showed "+25" twice (the reward and the button under the video), the full
// chest's glow spilled out of the card, and after the last level a square cream block sat in
// the rounded card. Once the chest's clip has played, what the card shows lies inside it, no
// text repeats the reward, and nothing on it is a bare block of colour.
TEST_F(WinTest, TheCardShowedItsRewardTwiceAndSpilledItsGlow) {
  for (int level : {5, 10, static_cast<int>(kLast)}) {
    SCOPED_TRACE("level " + std::to_string(level));
    StartOver();
    Boot(level, 0, level);
    WinTheLevel();
    ASSERT_NE(Win(), nullptr);
    Step(2.0f);
    eng::Node* card = Node(std::string(kWin).substr(0, std::string(kWin).size() - 1));
    ASSERT_NE(card, nullptr);
    const eng::Rect c = eng::ScreenRect(*scene, *card);
    std::vector<eng::Text*> texts;
    card->GetComponentsInChildren(texts);
    int rewards = 0;
    for (const eng::Text* t : texts)
      if (t->GetNode()->ActiveInHierarchy() && t->GetText() == "+" + std::to_string(Common::winAddCoin))
        ++rewards;
    EXPECT_EQ(rewards, 1);
    std::vector<eng::Image*> images;
    card->GetComponentsInChildren(images);
    for (const eng::Image* image : images) {
      const eng::Node& n = *image->GetNode();
      if (!n.ActiveInHierarchy() || &n == card) continue;
      const eng::Rect r = eng::ScreenRect(*scene, n);
      EXPECT_GE(r.x, c.x - 1.0f) << n.Path();
      EXPECT_LE(r.x + r.w, c.x + c.w + 1.0f) << n.Path();
      // The title ribbon sits across the card's top edge by design.
      if (n.Name() != "title") {
        EXPECT_GE(r.y, c.y - 1.0f) << n.Path();
      }
      EXPECT_LE(r.y + r.h, c.y + c.h + 1.0f) << n.Path();
      EXPECT_FALSE(image->Picture().empty() && image->color.a > 0.0f) << n.Path() << " is a bare block";
    }
  }
}

// After the win screen's video the coins flew under the video, which still showed when its
// reward came, and the counter had jumped already. The coins wait for the video (or the
// interstitial that follows the win) to close, then fly and count up on the counter.
TEST_F(WinTest, CoinsFlewHiddenUnderTheAd) {
  struct Case {
    const char* what;
    int level;
    const char* button;
    const char* closeAd;
    int coins;
  } cases[] = {
      {"the video", 5, "twoBtn/videoBtn", "Main/Canvas/adLayer/RewardedVideo/closeBtn", Common::winVideoCoin},
      {"the interstitial of level 8", 7, "oneBtn/nextBtn", "Main/Canvas/adLayer/Interstitial/closeBtn",
       Common::winAddCoin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startPlatform = eng::PlatformKind::Android;
    StartOver();
    Boot(c.level, 100, c.level);
    Step(3.0f);  // the ads load
    WinTheLevel();
    ASSERT_NE(Win(), nullptr);
    TapPath(kWin + std::string(c.button));
    Step(6.0f);  // past the video's countdown: its reward is due
    eng::Text* counter = HudNode("coinItem/coinNum")->GetComponent<eng::Text>();
    ASSERT_NE(Node(c.closeAd), nullptr) << "no ad on screen";
    EXPECT_EQ(Win(), nullptr);
    EXPECT_EQ(storage->playerData.coin, 100 + c.coins);
    EXPECT_EQ(CoinsFlying(), 0) << "coins fly under the ad";
    EXPECT_EQ(counter->GetText(), "100");
    TapPath(c.closeAd);
    Step(0.5f);
    EXPECT_GT(CoinsFlying(), 0) << "the coins fly once the ad has closed";
    Step(1.5f);
    EXPECT_EQ(CoinsFlying(), 0);
    EXPECT_EQ(counter->GetText(), std::to_string(100 + c.coins));
  }
}

// A video that cannot be shown leaves the screen open with nothing changed; the player can
// still go on for the ordinary reward.
TEST_F(WinTest, AFailedVideoLeavesTheScreenOpen) {
  startPlatform = eng::PlatformKind::Mac;
  StartOver();
  NoVideoWillLoad();
  Boot(5, 0, 5);
  WinTheLevel();
  ASSERT_NE(Win(), nullptr);
  eng::LogCapture log;
  TapPath(kWin + std::string("twoBtn/videoBtn"));
  EXPECT_TRUE(log.Contains("QADEBUG WinLayer GetReward fail"));
  ASSERT_NE(Win(), nullptr);
  EXPECT_FALSE(Win()->isWatchVideo);
  EXPECT_EQ(storage->playerData.coin, 0);
  TapPath(kWin + std::string("twoBtn/nextBtn"));
  EXPECT_EQ(Win(), nullptr);
  EXPECT_EQ(storage->playerData.coin, Common::winAddCoin);
}

// After the screen closes: the interstitial at level 8 always, never up to level 5, never
// after the video or with a ticket running; the notice after every tenth level.
TEST_F(WinTest, InterstitialAndNoticeFollowTheRule) {
  struct Case {
    const char* name;
    int level, maxLevel;
    bool ticket, video;
    bool interstitial, enjoy;
  } cases[] = {
      {"newest 7", 7, 7, false, false, true, false},
      {"replayed 7", 7, 9, false, false, true, false},
      {"newest 4", 4, 4, false, false, false, false},
      {"newest 5, full chest", 5, 5, false, false, false, false},
      {"newest 10", 10, 10, false, false, false, true},
      {"10 with a ticket", 10, 10, true, false, false, false},
      {"10 after the video", 10, 10, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    if (c.ticket) storage->BuyTicketFree(GoodId::Ticket1);
    Boot(c.level, 0, c.maxLevel);
    WinTheLevel();
    ASSERT_NE(Win(), nullptr);
    eng::LogCapture log;
    if (c.video)
      TapPath(kWin + std::string("twoBtn/videoBtn"));
    else
      TapPath(kWin + std::string(Win()->noAd ? "twoBtn/nextBtn" : "oneBtn/nextBtn"));
    EXPECT_EQ(log.Count(kInterstitial), c.interstitial ? 1 : 0);
    EXPECT_EQ(log.Contains("播放第8关广告"), c.level == 7);
    EXPECT_TRUE(log.Contains("QADEBUG WinLayer ClickCloseBtn=" + std::to_string(c.level + 1)));
    EXPECT_EQ(ui->GetPanel(WinLayer::kEnjoyPanel) != nullptr, c.enjoy);
    EXPECT_EQ(Win(), nullptr);
  }
}

// The last level's win used to hide the reward, the chest and the buttons behind its
// finished display and pay nothing; it pays as any newest level does, and the level list
// then names the last level, not the one past the file that the record holds.
TEST_F(WinTest, TheLastLevelPaysAndStepsTheChestBesideItsFinishedDisplay) {
  struct Case {
    const char* button;
    bool boardKept;
  } cases[] = {{"finishAllObj/finishBtn", true}, {"oneBtn/nextBtn", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    StartOver();
    Boot(kLast, 0, kLast);
    WinTheLevel();
    WinLayer* win = Win();
    ASSERT_NE(win, nullptr);
    for (const char* part : {"finishAllObj", "rewardObj", "progressRoot", "oneBtn"})
      EXPECT_TRUE(Shown(part)) << part;
    EXPECT_FALSE(Shown("twoBtn"));
    Step(1.1f);
    EXPECT_FLOAT_EQ(win->progress->Value(), (kLast % 5) / 5.0f) << "one chest step";
    const auto won = Board();
    eng::LogCapture log;
    TapPath(kWin + std::string(c.button));
    EXPECT_EQ(Win(), nullptr);
    EXPECT_EQ(storage->playerData.coin, Common::winAddCoin);
    // The interstitial that may follow going on makes the coins wait for it.
    EXPECT_EQ(CoinsFlying(), EffectManager::Instance()->WaitingForAd() ? 0 : WinLayer::kCoinsFlown);
    EXPECT_EQ(Board() == won, c.boardKept);
    // Going on may bring an interstitial over the HUD; the finished board stays as it is.
    if (!c.boardKept) continue;
    Step(0.1f);
    TapHud("levelBtn");
    Step(0.1f);
    eng::Node* title = Node("Main/Canvas/dialogLayer/CheckPoint/bg/titleBg/title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<eng::Text>()->GetText(), std::to_string(kLast));
  }
}

// A quick double tap delivers both taps in one frame; the second finds the screen gone. A
// second call in code (a late video answer) is refused as well.
TEST_F(WinTest, ADoubleTapOnNextLevelPaysOnceAndBuildsOnce) {
  Boot(3, 0, 3);
  WinTheLevel();
  eng::Node* next = Node(kWin + std::string("oneBtn/nextBtn"));
  ASSERT_NE(next, nullptr);
  const eng::Rect r = eng::ScreenRect(*scene, *next);
  const eng::Vec2 at{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  for (int i = 0; i < 2; ++i) {
    eng::PointerInput::Get().Push(eng::PointerAction::Press, at);
    eng::PointerInput::Get().Push(eng::PointerAction::Release, at);
  }
  const eng::Ref<WinLayer> win = Win();
  Frame();
  // A late answer (a video's callback) reaches the screen only through a handle.
  if (WinLayer* late = win.Get()) {
    late->ClickNextLevel();
    late->ClickGetReward();
  }
  EXPECT_EQ(storage->playerData.coin, 25);
  EXPECT_EQ(storage->playerData.curLevel, 4);
  EXPECT_EQ(hud->levelTxt->GetText(), "4");
  Step(0.1f);
  EXPECT_EQ(Win(), nullptr);
  EXPECT_EQ(storage->playerData.coin, 25);
}

// The win screen has no close button: the back key leaves it open.
TEST_F(WinTest, TheBackKeyDoesNotSkipTheWinScreen) {
  Boot(3, 0, 3);
  WinTheLevel();
  PressKey("escape");
  PressKey("u");
  EXPECT_NE(Win(), nullptr);
  EXPECT_EQ(storage->playerData.coin, 0);
}

}  // namespace
}  // namespace screens_test
