#include <gtest/gtest.h>

#include "PanelEnv.h"
#include "engine/input/Keys.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Slider.h"
#include "services/AudioManager.h"

namespace {

class BackKeyTest : public PanelEnv {
 protected:
  void PressBack() {
    eng::Keys::Press("escape");
    Step();
    eng::Keys::EndFrame();
    Step();
  }
};

// Escape (Android's back) closes the top panel through its own close, wherever it has a
// close button; the account notice has only its OK, which lays out the level.
TEST_F(BackKeyTest, ClosesEveryPanelWithACloseButton) {
  struct Case {
    const char* path;
    const char* key;
    bool closes;
  } cases[] = {{"Prefabs/ui/Setup", "SettingLayer", true},
               {"Prefabs/ui/CheckPoint", "LevelLayer", true},
               {"Prefabs/ui/Enjoyus", "EnjoyLayer", true},
               {"Prefabs/ui/DebugLayer", "DebugLayer", true},
               {"Prefabs/event/20221029_Halloween/Update_Compensation", "GetBgLayer", true},
               {"Prefabs/ui/ChangeAcountLayer", "ChangeAcountLayer", false}};
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Open(c.path);
    ASSERT_TRUE(IsOpen(c.key));
    PressBack();
    EXPECT_EQ(IsOpen(c.key), !c.closes);
    if (!c.closes) ui()->ClosePanel(c.key);
    Frames(1);
  }
}

TEST_F(BackKeyTest, LeavingTheSettingsByBackStoresTheVolumes) {
  Boot();
  Open("Prefabs/ui/Setup");
  Find("Setup/bg/soundRow/soundSlider")->GetComponent<eng::Slider>()->SetValue(0.4f);
  PressBack();
  EXPECT_FALSE(IsOpen("SettingLayer"));
  EXPECT_NEAR(eng::Prefs::GetFloat(AudioManager::STORAGE_SOUND_VOLUME), 0.4f, 1e-6);
}

}  // namespace
