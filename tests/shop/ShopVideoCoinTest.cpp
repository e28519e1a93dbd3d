/*
 * Exercises the free-coins button, which pays 200 coins for a finished video and then makes the
 * player wait five minutes. The end of the wait is kept in Prefs as a Unix time, shared by the
 * buttons on screen and carried over a restart; the countdown is that time less the clock. Tests
 * therefore move the clock or the stored time and read the button's look afterwards.
 */
#include "ShopEnv.h"
#include "engine/platform/Prefs.h"
#include "shop/ShopVideoCoin.h"

namespace {

const char* kFreeCoins = "viewport/viewRoot/ticketPage/list/listRoot/freeCoins";

class ShopVideoCoinTest : public ShopEnv {
 protected:
  ShopVideoCoin& Button() { return *Shop(kFreeCoins)->GetComponent<ShopVideoCoin>(); }
  bool Ready(ShopVideoCoin& b) { return b.enableObj->ActiveSelf() && !b.disableObj->ActiveSelf(); }
  std::string Countdown(ShopVideoCoin& b) { return b.timeTxt->GetText(); }
  // Moves the wall clock and runs a frame.
  void At(int64_t seconds) {
    // The clock moves first, so that the frame already works with the new time.
    SetNow(seconds);
    Frame();
  }
};

TEST_F(ShopVideoCoinTest, RewardStoresFiveMinutesUnderTheEmptyKeyAndCountsDown) {
  StartGame();
  OpenShop();
  const int64_t t = now;
  ShopVideoCoin& b = Button();
  EXPECT_TRUE(Ready(b));
  EXPECT_EQ(b.coinTxt->GetText(), "200");
  b.OnClick();
  EXPECT_EQ(Storage().playerData.coin, 200);
  EXPECT_EQ(eng::Prefs::GetInt("", 0), t + 300);
  Frame();
  EXPECT_FALSE(Ready(b));
  EXPECT_EQ(Countdown(b), "5:00");
  // A tap while waiting plays nothing.
  b.OnClick();
  EXPECT_EQ(Storage().playerData.coin, 200);
  // 300 - 241 leaves 59 seconds. The wait ends at 300 exactly, not a second later.
  At(t + 241);
  EXPECT_EQ(Countdown(b), "0:59");
  At(t + 299);
  EXPECT_EQ(Countdown(b), "0:01");
  EXPECT_FALSE(Ready(b));
  At(t + 300);
  EXPECT_TRUE(Ready(b));
}

TEST_F(ShopVideoCoinTest, WaitSurvivesARestart) {
  StartGame();
  const int64_t t = now;
  eng::Prefs::SetInt("", static_cast<int32_t>(t + 120));
  Restart();
  Frames(2);
  OpenShop();
  EXPECT_FALSE(Ready(Button()));
  EXPECT_EQ(Countdown(Button()), "2:00");
}

TEST_F(ShopVideoCoinTest, TwoButtonsOnScreenWaitTogether) {
  StartGame();
  OpenShop();
  // A second button beside the first, as a template holding two would have it.
  eng::Node* node = Shop(kFreeCoins)->Parent()->CreateChild("freeCoins2");
  auto* second = node->AddComponent<ShopVideoCoin>();
  // Wired by hand with what Ready and Countdown read.
  second->enableObj = node->CreateChild("ready");
  second->disableObj = node->CreateChild("wait");
  second->timeTxt = second->disableObj->CreateChild("time")->AddComponent<eng::Text>();
  Frame();
  ASSERT_TRUE(Ready(*second));
  Button().OnClick();
  Frame();
  EXPECT_FALSE(Ready(Button()));
  EXPECT_FALSE(Ready(*second));
  EXPECT_EQ(Countdown(*second), "5:00");
}

TEST_F(ShopVideoCoinTest, WaitStoredFurtherAheadThanFiveMinutesIsCutAndStored) {
  StartGame();
  const int64_t t = now;
  // Rewarded at t + 3600, then the device clock went back an hour.
  eng::Prefs::SetInt("", static_cast<int32_t>(t + 3600 + 300));
  OpenShop();
  // 3900 seconds ahead is more than the 300 a reward gives, so opening the shop stores now + 300
  // instead.
  EXPECT_EQ(eng::Prefs::GetInt("", 0), t + 300);
  EXPECT_EQ(Countdown(Button()), "5:00");
  At(t + 300);
  EXPECT_TRUE(Ready(Button()));
}

TEST_F(ShopVideoCoinTest, ClockSetBackWhileWaitingIsCutToo) {
  StartGame();
  OpenShop();
  const int64_t t = now;
  Button().OnClick();
  At(t - 7200);
  // The stored end was t + 300, which is 7500 seconds ahead of the new clock, so it is cut to 300
  // from there.
  EXPECT_EQ(eng::Prefs::GetInt("", 0), t - 7200 + 300);
  EXPECT_EQ(Countdown(Button()), "5:00");
}

TEST_F(ShopVideoCoinTest, VideoNotFinishedPaysNothingAndKeepsTheButton) {
  StartGame();
  OpenShop();
  // Android gives no finished video here, so the click neither pays nor starts a wait.
  eng::SetCurrentPlatform(eng::PlatformKind::Android);
  Button().OnClick();
  eng::SetCurrentPlatform(eng::PlatformKind::Other);
  Frame();
  EXPECT_EQ(Storage().playerData.coin, 0);
  EXPECT_FALSE(eng::Prefs::HasKey(""));
  EXPECT_TRUE(Ready(Button()));
}

}  // namespace
