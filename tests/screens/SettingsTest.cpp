/*
 * Drives the settings panel by taps and checks what is heard, what is remembered and what is
 * stored. A volume lives in three places: the player that sounds, which follows the slider at
 * once; AudioManager's soundVolume or musicVolume, which gates whether a sound or a new music
 * starts; and the key in the preferences. The last two follow when the panel is closed by its
 * close button or a touch outside, but not when it is left for the shop or the debug panel. Tests
 * that loop over cases boot and stop the game for each one, and a case that stores a volume has
 * its key cleared or set anew before the next boot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelEnv.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "app/Common.h"
#include "services/AudioManager.h"
#include "services/VirateManager.h"

namespace {

constexpr const char* kSetup = "Prefabs/ui/Setup";
constexpr const char* kShop = "Prefabs/ui/ShopLayer";
constexpr const char* kSoundSlider = "Setup/bg/soundRow/soundSlider";
constexpr const char* kMusicSlider = "Setup/bg/musicRow/musicSlider";

class SettingsTest : public PanelEnv {
 protected:
  AudioManager* audio() const { return AudioManager::Instance(); }
  // A running total, so tests take it before an action and compare the difference.
  long SoundsPlayed() const { return eng::Audio::Played().effectsPlayed; }
  // A press on a slider at a share of its width, as a finger sets it.
  void SetSlider(const char* path, float share) {
    // The value is set through a real tap at that share of the slider's on-screen width: on a
    // slider 200 pixels wide, 0.75 lands 150 pixels from its left edge. This goes through hit
    // testing and the slider's own handling, so the panel must be open and the slider not covered.
    eng::Node* node = Find(path);
    ASSERT_NE(node, nullptr) << path;
    const eng::Rect r = eng::ScreenRect(*scene, *node);
    TapAt({r.x + r.w * share, r.y + r.h / 2});
  }
  float SliderValue(const char* path) const { return Find(path)->GetComponent<eng::Slider>()->Value(); }
  std::string VibratePicture() const {
    return Find("Setup/bg/virateRow/virateBtn")->GetComponent<eng::Image>()->Picture();
  }
};

TEST_F(SettingsTest, AFirstStartPlaysEverythingAtFullVolume) {
  Boot();
  EXPECT_EQ(audio()->soundVolume, 1.0f);
  EXPECT_EQ(audio()->musicVolume, 1.0f);
  EXPECT_EQ(audio()->SoundPlayerVolume(), 1.0f);
  EXPECT_EQ(audio()->MusicPlayerVolume(), 1.0f);
  EXPECT_EQ(eng::Audio::CurrentMusic(), "Music/game") << "the game music starts with the scene";
  const long before = SoundsPlayed();
  audio()->PlaySound("tan");
  EXPECT_EQ(SoundsPlayed(), before + 1);
  VirateManager::Instance()->Vibrate();
  EXPECT_EQ(VirateManager::Instance()->vibrations, 1);
}

TEST_F(SettingsTest, SoundStoredAtZeroStaysSilentUntilTheSettingsCloseWithItRaised) {
  // Stored before Boot, because the volumes are taken from the preferences when the game starts.
  eng::Prefs::SetFloat(AudioManager::STORAGE_SOUND_VOLUME, 0.0f);
  Boot();
  const long before = SoundsPlayed();
  audio()->PlaySound("tan");
  Open(kSetup);
  EXPECT_FLOAT_EQ(SliderValue(kSoundSlider), 0.0f) << "the slider shows the stored volume";
  SetSlider(kSoundSlider, 0.75f);
  EXPECT_NEAR(audio()->SoundPlayerVolume(), 0.75f, 0.01f) << "the slider acts at once";
  audio()->PlaySound("tan");
  // The count was taken before both calls, so this covers the sound asked for before the panel
  // opened and the one asked for after the slider was raised.
  EXPECT_EQ(SoundsPlayed(), before) << "the remembered volume still gates playing";
  Tap("Setup/bg/closeBtn");
  EXPECT_FALSE(IsOpen(kSetup));
  EXPECT_NEAR(eng::Prefs::GetFloat(AudioManager::STORAGE_SOUND_VOLUME), 0.75f, 0.01f);
  audio()->PlaySound("tan");
  EXPECT_EQ(SoundsPlayed(), before + 1);
}

TEST_F(SettingsTest, MusicStoredAtZeroLeavesTheShopMusicUnstartedUntilRaised) {
  eng::Prefs::SetFloat(AudioManager::STORAGE_MUSIC_VOLUME, 0.0f);
  Boot();
  EXPECT_EQ(eng::Audio::MusicVolume(), 0.0f);
  // Taken after the game music has started, so a rise would mean that opening the shop started a
  // track although the music volume is 0.
  const long starts = eng::Audio::Played().musicStarts;
  Open(kShop);
  EXPECT_EQ(eng::Audio::CurrentMusic(), "Music/game") << "the player keeps what it holds";
  EXPECT_EQ(eng::Audio::Played().musicStarts, starts) << "not restarted either";
  ui()->ClosePanel("ShopLayer");
  Frames(1);
  Open(kSetup);
  SetSlider(kMusicSlider, 0.5f);
  // Closing makes 0.5 the remembered volume; without this step the shop music would still be held
  // back by the 0 from the start.
  Tap("Setup/bg/closeBtn");
  Open(kShop);
  EXPECT_EQ(eng::Audio::CurrentMusic(), "Music/shop");
  EXPECT_NEAR(eng::Audio::MusicVolume(), 0.5f, 0.01f);
}

// The lines a tester reads: each slider move, then on close the music player's volume, the
// remembered one, and the old one again when it changes.
TEST_F(SettingsTest, SliderMovesAndTheCloseAreLogged) {
  struct Case {
    const char* label;
    // A negative share means the slider is left alone.
    float musicShare;
    std::vector<std::string> lines;
  } cases[] = {
      {"music moved", 0.5f, {"music=0.5", "MusicPlayer.volume=0.5", "musicVolume=1", "musicVolume=1"}},
      {"music left alone", -1.0f, {"MusicPlayer.volume=1", "musicVolume=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Boot();
    Open(kSetup);
    // Capture starts once the panel is open, so lines logged by the start-up and the opening are
    // not in the expected lists.
    eng::LogCapture log;
    if (c.musicShare >= 0) SetSlider(kMusicSlider, c.musicShare);
    Tap("Setup/bg/closeBtn");
    std::vector<std::string> lines;
    // Both prefixes are needed as the match is case-sensitive; lines about the sound volume fall
    // out here.
    for (const eng::LogLine& line : log.Lines())
      if (line.text.starts_with("music") || line.text.starts_with("MusicPlayer")) lines.push_back(line.text);
    EXPECT_EQ(lines, c.lines);
    // The first case stores 0.5. Left in place, it would make the next case start from that volume
    // instead of the expected 1.
    eng::Prefs::DeleteKey(AudioManager::STORAGE_MUSIC_VOLUME);
    Stop();
  }
}

TEST_F(SettingsTest, ClosingWithoutAChangeStoresNothing) {
  Boot();
  // The sliders are set to the current volumes on opening, and that must not count as a change to
  // be stored.
  Open(kSetup);
  Tap("Setup/bg/closeBtn");
  EXPECT_FALSE(IsOpen(kSetup));
  EXPECT_FALSE(eng::Prefs::HasKey(AudioManager::STORAGE_SOUND_VOLUME));
  EXPECT_FALSE(eng::Prefs::HasKey(AudioManager::STORAGE_MUSIC_VOLUME));
}

// Both ways out that store: the close button and a touch outside the card.
TEST_F(SettingsTest, MusicSliderAtZeroSilencesAtOnceAndIsStoredOnClose) {
  struct Case {
    const char* label;
    bool touchOutside;
  } cases[] = {{"close button", false}, {"touch outside", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Boot();
    Open(kSetup);
    SetSlider(kMusicSlider, 0.0f);
    EXPECT_EQ(eng::Audio::MusicVolume(), 0.0f) << "silent at once";
    EXPECT_FALSE(eng::Prefs::HasKey(AudioManager::STORAGE_MUSIC_VOLUME)) << "not stored while open";
    if (c.touchOutside)
      PressAndRelease({20, 20});
    else
      Tap("Setup/bg/closeBtn");
    EXPECT_FALSE(IsOpen(kSetup));
    EXPECT_TRUE(eng::Prefs::HasKey(AudioManager::STORAGE_MUSIC_VOLUME));
    // The default of 1 makes a missing key fail here instead of passing for a stored 0.
    EXPECT_EQ(eng::Prefs::GetFloat(AudioManager::STORAGE_MUSIC_VOLUME, 1.0f), 0.0f);
    EXPECT_EQ(audio()->musicVolume, 0.0f);
    // The second case also expects no key while the panel is open, so the first one's must go.
    eng::Prefs::DeleteKey(AudioManager::STORAGE_MUSIC_VOLUME);
    Stop();
  }
}

TEST_F(SettingsTest, StoredVolumesAndTheSwitchSurviveARestart) {
  Boot();
  Open(kSetup);
  SetSlider(kSoundSlider, 0.3f);
  SetSlider(kMusicSlider, 0.6f);
  Tap("Setup/bg/virateRow/virateBtn");
  Tap("Setup/bg/closeBtn");
  // Everything before this is only worth something if it reached the preferences: after the
  // restart the managers start anew and have nothing else to read from. The tolerances allow for
  // values set by a tap position.
  Restart();
  Frames(2);
  EXPECT_NEAR(audio()->soundVolume, 0.3f, 0.01f);
  EXPECT_NEAR(audio()->musicVolume, 0.6f, 0.01f);
  EXPECT_NEAR(eng::Audio::MusicVolume(), 0.6f, 0.01f) << "the music starts at the stored volume";
  EXPECT_FALSE(VirateManager::Instance()->IsEnable());
  Open(kSetup);
  EXPECT_NEAR(SliderValue(kMusicSlider), 0.6f, 0.01f);
  EXPECT_EQ(VibratePicture(), "UIpicture/setup_vibrate_close");
}

// The shop and the debug buttons leave without storing.
TEST_F(SettingsTest, LeavingByTheShopOrDebugButtonKeepsTheNewVolumeUnstored) {
  // The flag is static and outlives this test, so its value is kept and put back at the end. It
  // has to be on here because the debug button is hidden without it.
  const bool built = Common::isDebug;
  Common::isDebug = true;
  for (const char* button : {"Setup/bg/shopBtn", "Setup/bg/debugBtn"}) {
    SCOPED_TRACE(button);
    Boot();
    Open(kSetup);
    SetSlider(kSoundSlider, 0.25f);
    Tap(button);
    EXPECT_FALSE(IsOpen(kSetup));
    EXPECT_FALSE(eng::Prefs::HasKey(AudioManager::STORAGE_SOUND_VOLUME));
    // The remembered volume is still 1 while the player is at 0.25. No key needs clearing between
    // the cases, as neither way out stores one.
    EXPECT_EQ(audio()->soundVolume, 1.0f);
    EXPECT_NEAR(audio()->SoundPlayerVolume(), 0.25f, 0.01f) << "still heard at the new volume for now";
    Stop();
  }
  Common::isDebug = built;
}

// After leaving by the shop with a moved slider, the next opening shows the remembered
// volume; what is heard must follow the slider then, or closing without a touch would store
// a volume the slider never showed.
TEST_F(SettingsTest, ReopenedAfterTheShopTheSlidersAndThePlayersAgree) {
  struct Case {
    const char* slider;
    const char* key;
    // A member function pointer lets one loop check the sound player and the music player alike.
    float (AudioManager::*live)() const;
  } cases[] = {{kSoundSlider, AudioManager::STORAGE_SOUND_VOLUME, &AudioManager::SoundPlayerVolume},
               {kMusicSlider, AudioManager::STORAGE_MUSIC_VOLUME, &AudioManager::MusicPlayerVolume}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    Boot();
    Open(kSetup);
    SetSlider(c.slider, 0.25f);
    Tap("Setup/bg/shopBtn");
    ui()->ClosePanel("ShopLayer");
    Frames(1);
    Open(kSetup);
    EXPECT_FLOAT_EQ(SliderValue(c.slider), 1.0f) << "the remembered volume";
    // The outer parentheses are required: a call binds tighter than ->*, so without them the line
    // would not compile.
    EXPECT_FLOAT_EQ((audio()->*c.live)(), 1.0f) << "heard as the slider shows";
    Tap("Setup/bg/closeBtn");
    EXPECT_FALSE(IsOpen(kSetup));
    EXPECT_FALSE(eng::Prefs::HasKey(c.key)) << "nothing moved, nothing stored";
    Stop();
  }
}

TEST_F(SettingsTest, TwoVibrationTapsLeaveItAsItWasWithThePictureFollowing) {
  Boot();
  Open(kSetup);
  EXPECT_EQ(VibratePicture(), "UIpicture/setup_vibrate_open");
  Tap("Setup/bg/virateRow/virateBtn");
  // The stored flag is inverted: 1 means vibration is off, 0 means it is on.
  EXPECT_EQ(eng::Prefs::GetInt(VirateManager::STORAGE_VIRATE_CLOSE), 1);
  EXPECT_EQ(VibratePicture(), "UIpicture/setup_vibrate_close");
  VirateManager::Instance()->Vibrate();
  EXPECT_EQ(VirateManager::Instance()->vibrations, 0) << "switched off";
  Tap("Setup/bg/virateRow/virateBtn");
  EXPECT_EQ(eng::Prefs::GetInt(VirateManager::STORAGE_VIRATE_CLOSE), 0);
  EXPECT_EQ(VibratePicture(), "UIpicture/setup_vibrate_open");
  EXPECT_TRUE(IsOpen(kSetup)) << "the switch does not close the panel";
}

TEST_F(SettingsTest, TheDebugButtonShowsOnlyInDebugBuildsAndOpensTheDebugPanel) {
  const bool built = Common::isDebug;
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug build" : "release build");
    Common::isDebug = debug;
    Boot();
    Open(kSetup);
    // The button is looked up in both builds: it stays in the panel and is only made inactive, so
    // Find must not return null.
    EXPECT_EQ(Find("Setup/bg/debugBtn")->ActiveSelf(), debug);
    Stop();
  }
  Common::isDebug = built;

  Common::isDebug = true;
  Boot();
  Open(kSetup);
  Tap("Setup/bg/debugBtn");
  EXPECT_TRUE(IsOpen("DebugLayer"));
  EXPECT_FALSE(IsOpen("SettingLayer"));
  // The settings close and the debug panel opens within one tap; the mask must be up after it, not
  // switched off by the closing panel.
  EXPECT_TRUE(ui()->maskLayer->ActiveSelf()) << "the mask stays up between the two";
  Common::isDebug = built;
}

// The speaker beside the sound slider looked like a button and did nothing. It mutes: the
// slider goes to 0 and the sound player with it, the speaker shows struck through; a second
// tap brings back the volume it had, and closing stores what the slider shows. Stored at 0,
// the first tap unmutes to full volume; a slider dragged to 0 shows the muted speaker too.
TEST_F(SettingsTest, TheSoundIconLookedLikeAButtonAndDidNothing) {
  constexpr const char* kSpeaker = "Setup/bg/soundRow/soundBtn";
  // Looks the node up on each call, since every case boots a new game and opens a new panel.
  auto picture = [this] { return Find(kSpeaker)->GetComponent<eng::Image>()->Picture(); };
  // Inside this test the name hides the fixture's Step(), so frames can be run here only through
  // the other helpers.
  struct Step {
    const char* what;
    bool tapSpeaker;  // else the slider is set to `slider`
    float slider;
    float expect;
    const char* picture;
  };
  // The first case runs 1 to 0.6, 0, 0.6 and 0: unmuting brings back the 0.6 set by the slider,
  // not the stored 1, and closing while muted stores 0. In the second there is no earlier volume
  // to bring back, so unmuting gives 1.
  struct Case {
    float stored;
    std::vector<Step> steps;
    float storedAfter;
  } cases[] = {
      {1.0f,
       {{"set", false, 0.6f, 0.6f, "UIpicture/icon_sound"},
        {"mute", true, 0, 0.0f, "UIpicture/icon_sound_off"},
        {"unmute", true, 0, 0.6f, "UIpicture/icon_sound"},
        {"mute again", true, 0, 0.0f, "UIpicture/icon_sound_off"}},
       0.0f},
      {0.0f, {{"unmute from a stored 0", true, 0, 1.0f, "UIpicture/icon_sound"}}, 1.0f},
      {0.8f, {{"dragged to 0", false, 0.0f, 0.0f, "UIpicture/icon_sound_off"}}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    // Every case writes its own starting volume before booting, which also replaces what the
    // previous one stored.
    eng::Prefs::SetFloat(AudioManager::STORAGE_SOUND_VOLUME, c.stored);
    Boot();
    Open(kSetup);
    // Checked before the first step: the picture must already match the stored volume when the
    // panel opens.
    EXPECT_EQ(picture(), c.stored > 0 ? "UIpicture/icon_sound" : "UIpicture/icon_sound_off");
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.what);
      if (step.tapSpeaker)
        Tap(kSpeaker);
      else
        SetSlider(kSoundSlider, step.slider);
      EXPECT_NEAR(SliderValue(kSoundSlider), step.expect, 0.01f);
      // Slider, player and picture are compared after each step, so a tap on the speaker that
      // moved only one of them would fail.
      EXPECT_NEAR(audio()->SoundPlayerVolume(), step.expect, 0.01f);
      EXPECT_EQ(picture(), step.picture);
      EXPECT_TRUE(IsOpen(kSetup));
    }
    Tap("Setup/bg/closeBtn");
    EXPECT_NEAR(eng::Prefs::GetFloat(AudioManager::STORAGE_SOUND_VOLUME), c.storedAfter, 0.01f);
    Stop();
  }
}

}  // namespace
