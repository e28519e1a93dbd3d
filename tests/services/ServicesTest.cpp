/*
 * Checks the smaller services: the choice of a hardware address, the phone bridge, rewarded videos
 * without ads, the vibration switch, stored volumes and tips. The address test is a plain function
 * check; the others run on the game's real scene. Platform, activity and stored values that matter
 * at start-up are set before Start, because the services act on them while the scene comes up.
 * After that the tests call the service singletons directly and look at their fields, the
 * preferences, the log or the scene's nodes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameEnv.h"
#include "app/EventManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "services/NativeActivity.h"
#include "services/PlatformUtil.h"
#include "services/VirateManager.h"
#include "storage/StorageManager.h"
#include "ui/TipLayer.h"
#include "ui/UIManager.h"

namespace {

TEST(PlatformUtilMac, PicksEn0ElseTheFirstAddress) {
  using If = PlatformUtil::Interface;
  struct Case {
    const char* label;
    std::vector<If> interfaces;
    std::string want;
  };
  // Order decides. The results match a scan that stops at the first entry that is called en0 or
  // has an address: an empty en0 in front gives an empty text, but an en0 behind eth0 is not
  // reached once eth0 has supplied its address.
  const Case cases[] = {
      {"first has none, second has one", {{"lo", ""}, {"eth0", "0242AC110002"}}, "0242AC110002"},
      {"en0 wins even when empty", {{"en0", ""}, {"eth0", "0242AC110002"}}, ""},
      {"en0 after another with an address",
       {{"eth0", "0242AC110002"}, {"en0", "AABBCCDDEEFF"}},
       "0242AC110002"},
      {"none has one", {{"lo", ""}, {"tun0", ""}}, ""},
      {"no interfaces", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PlatformUtil::PickMacAddress(c.interfaces), c.want) << c.label;
}

using ServicesTest = GameEnv;

// Stands in for the phone's activity: records what the bridge asks, answers nothing.
struct RecordingActivity final : NativeActivity {
  explicit RecordingActivity(std::vector<std::string>& out) : calls(out) {}
  bool CallActivity(const std::string& className, const std::string& method) override {
    calls.push_back(className + ".currentActivity." + method);
    return true;
  }
  // A reference to the test's own list, so the calls can still be read after the activity has been
  // handed over and is gone.
  std::vector<std::string>& calls;
};

TEST_F(ServicesTest, DeviceAnswersReachRecordLoginAndFitters) {
  eng::SetCurrentPlatform(eng::PlatformKind::Android);
  std::vector<std::string> calls;
  // Must be in place before Start, since the bridge puts both of its questions to the activity
  // during start-up.
  NativeActivity::Install(std::make_unique<RecordingActivity>(calls));
  Start();
  NativeActivity::Install(nullptr);
  PlatformUtil* bridge = PlatformUtil::Instance();
  EXPECT_TRUE(bridge->uuid.empty());
  EXPECT_EQ(calls, (std::vector<std::string>{"com.tarvo.utils.MainActivity.currentActivity.getUUID",
                                             "com.tarvo.utils.MainActivity.currentActivity.getNotchHeight"}));

  // Capturing begins after start-up, so the lines checked below come from the answer given here.
  eng::LogCapture log;
  bridge->SetUUID("device-42");
  EXPECT_EQ(StorageManager::Instance()->playerData.deviceId, "device-42");
  EXPECT_TRUE(log.Contains("QADEBUG: PlatformUtil: uuid= device-42"));
  EXPECT_TRUE(log.Contains("QADEBUG: PlatformUtil: FinishGetUUID uuid= device-42"));
  EXPECT_TRUE(log.ContainsSubstring("QADEBUG NetManager Login"));

  int raised = 0;
  EventListener fitter([&raised](const EventParam&) { ++raised; });
  EventManager::StartListening(EventEnum::SetNotchHeight, fitter);
  // Zero is a real answer and raises the event like any other height. The text that is not a
  // number raises nothing and leaves the height as it was.
  bridge->SetNotchHeight("0");
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(bridge->GetNotchHeight(), 0.0f);
  bridge->SetNotchHeight("not a number");
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(bridge->GetNotchHeight(), 0.0f);
}

TEST_F(ServicesTest, RewardedVideoAnswersAtOnceWhereThereAreNoAds) {
  // Both answers come from inside the call, with no frame run in between. The platform is set
  // before each Start so that the manager comes up for it.
  const std::pair<eng::PlatformKind, bool> cases[] = {{eng::PlatformKind::Other, true},
                                                      {eng::PlatformKind::Android, false}};
  for (auto [platform, earned] : cases) {
    eng::SetCurrentPlatform(platform);
    Start();
    std::vector<bool> answers;
    AdManager::Instance()->ShowRewardedAd([&answers](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{earned}) << eng::PlatformName(platform);
    // The callback is let go once answered, so nothing later can answer it a second time.
    EXPECT_FALSE(AdManager::Instance()->rewardVideoCallBack);
    Stop();
  }
}

TEST_F(ServicesTest, VibrationSwitchFlipsOnlyFromOne) {
  Start();
  VirateManager* v = VirateManager::Instance();
  // Only a stored 1 turns into 0. Any other value becomes 1, so an odd 5 ends as 1 and not as 0 or
  // 6.
  const std::pair<int, int> cases[] = {{0, 1}, {1, 0}, {5, 1}};
  for (auto [stored, after] : cases) {
    eng::Prefs::SetInt(VirateManager::STORAGE_VIRATE_CLOSE, stored);
    v->ChangeEnable();
    EXPECT_EQ(eng::Prefs::GetInt(VirateManager::STORAGE_VIRATE_CLOSE), after) << stored;
  }
  // The last case leaves 1 stored. With the key gone the switch is back at its default, and the
  // vibration is counted.
  eng::Prefs::DeleteKey(VirateManager::STORAGE_VIRATE_CLOSE);
  v->Vibrate();
  EXPECT_EQ(v->vibrations, 1);
}

TEST_F(ServicesTest, VolumesAreStoredOnlyWhenTheSettingsChangedThem) {
  // A stored zero must not be taken for a missing value: sound starts at 0, while music, which has
  // no key, starts at 1.
  eng::Prefs::SetFloat(AudioManager::STORAGE_SOUND_VOLUME, 0.0f);
  Start();
  Frame();
  AudioManager* audio = AudioManager::Instance();
  EXPECT_EQ(audio->soundVolume, 0.0f);
  EXPECT_EQ(audio->musicVolume, 1.0f);

  audio->RefreshSoundAndMusic();
  EXPECT_FALSE(eng::Prefs::HasKey(AudioManager::STORAGE_MUSIC_VOLUME)) << "nothing moved, nothing stored";

  audio->ChangeSoundVolume(0.5f);
  EXPECT_EQ(audio->soundVolume, 0.0f) << "a slider only moves the live volume";
  // This is the step that takes over the live volume and stores it: soundVolume goes from 0 to 0.5
  // and the preference follows. The value 0.5 is exact in binary, so the floats can be compared
  // directly.
  audio->RefreshSoundAndMusic();
  EXPECT_EQ(audio->soundVolume, 0.5f);
  EXPECT_EQ(eng::Prefs::GetFloat(AudioManager::STORAGE_SOUND_VOLUME), 0.5f);
}

TEST_F(ServicesTest, TipsShowTheirTextForOneSecondEach) {
  Start();
  Frame();
  UIManager* ui = UIManager::Instance();
  eng::Node* tips = ui->tipLayer.Get();
  ASSERT_NE(tips, nullptr);
  ui->ShowTip("first");
  for (int i = 0; i < 30; ++i) Frame();  // half a second
  ui->ShowTip("second");
  Frame();
  ASSERT_EQ(tips->ChildCount(), 2u);
  // By the end of this loop the first tip has had 30 + 1 + 35 = 66 frames, about 1.1 seconds, and
  // the second 36, about 0.6. The margins on both sides keep a frame of rounding from mattering.
  for (int i = 0; i < 35; ++i) Frame();  // the first has had its second, the second not yet
  ASSERT_EQ(tips->ChildCount(), 1u);
  const TipLayer* left = tips->Child(0)->GetComponent<TipLayer>();
  ASSERT_TRUE(left && left->tip);
  EXPECT_EQ(left->tip->GetText(), "second");
  // Brings the second tip to 66 frames as well, so it goes at the same age as the first: showing a
  // new tip neither shortens nor extends another's time.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(tips->ChildCount(), 0u);
}

}  // namespace
