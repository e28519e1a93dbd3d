#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensEnv.h"
#include "engine/ui/Button.h"
#include "services/AudioManager.h"

namespace screens_test {
namespace {

class ButtonSoundTest : public ScreensEnv {
 protected:
  long Count(const char* name) const {
    const AudioManager* audio = AudioManager::Instance();
    auto it = audio->soundCounts.find(name);
    return it == audio->soundCounts.end() ? 0 : it->second;
  }

  struct Target {
    std::string path;
    eng::Vec2 at;
  };
  // Every button under `root` that a tap at its centre reaches, with that centre (rows of a
  // list share a name, so they are told apart by place).
  std::vector<Target> TappableButtons(const std::string& root) {
    std::vector<eng::Button*> buttons;
    eng::Node* top = Node(root);
    if (!top) return {};
    top->GetComponentsInChildren(buttons);
    std::vector<Target> out;
    for (eng::Button* b : buttons) {
      eng::Node* node = b->GetNode();
      if (!node->ActiveInHierarchy() || !b->interactable) continue;
      const eng::Rect r = eng::ScreenRect(*scene, *node);
      if (r.w <= 0 || r.h <= 0) continue;
      const eng::Vec2 at{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
      if (eng::FindButton(eng::RaycastTop(*scene, at)) != b) continue;
      out.push_back({node->Path(), at});
    }
    return out;
  }

  // A screen whose buttons are pressed: the HUD, an offer slid out by its button, or a panel.
  struct Screen {
    const char* name;
    const char* root;  // where its buttons are
    const char* panel = nullptr;
    const char* opener = nullptr;
    bool spendUndos = false;
  };
  void Open(const Screen& s) {
    if (s.spendUndos) {
      game->curBackNum = GameManager::MAX_BACK_NUM;
      game->RefreshBackTxt();
    }
    if (s.opener) {
      TapHud(s.opener);
      Step(0.3f);
    }
    if (s.panel) {
      ui->OpenPanel(s.panel);
      Step(0.6f);
    }
  }
};

// Each press of a HUD, offer or panel button is answered by one click, heard through the
// audio manager (so the player's sound volume holds).
TEST_F(ButtonSoundTest, EveryButtonPressPlaysOneClick) {
  const Screen screens[] = {
      {"HUD", "Main/Canvas/uiLayer"},
      {"undo offer", "Main/Canvas/uiLayer/backFiveLayer", nullptr, "backBtn", true},
      {"restart offer", "Main/Canvas/uiLayer/refreshLayer", nullptr, "restartBtn"},
      {"add-glass offer", "Main/Canvas/uiLayer/addGlassLayer", nullptr, "addGlassBtn"},
      {"level list", "Main/Canvas/dialogLayer", "Prefabs/ui/CheckPoint"},
      {"settings", "Main/Canvas/dialogLayer", "Prefabs/ui/Setup"},
      {"shop", "Main/Canvas/dialogLayer", "Prefabs/ui/ShopLayer"},
      {"win screen", "Main/Canvas/dialogLayer", "Prefabs/ui/Clear"},
  };
  int tapped = 0;
  for (const Screen& s : screens) {
    StartOver();
    Boot(kOpenBoard, 5000);
    Open(s);
    const std::vector<Target> targets = TappableButtons(s.root);
    EXPECT_FALSE(targets.empty()) << s.name << " shows no button";
    for (const Target& target : targets) {
      SCOPED_TRACE(std::string(s.name) + ": " + target.path);
      StartOver();
      Boot(kOpenBoard, 5000);
      Open(s);
      const long before = Count(AudioManager::kClickSound);
      eng::PointerInput::Get().Push(eng::PointerAction::Press, target.at);
      eng::PointerInput::Get().Push(eng::PointerAction::Release, target.at);
      Frame();
      EXPECT_EQ(Count(AudioManager::kClickSound) - before, 1);
      ++tapped;
    }
  }
  // The HUD alone has six buttons; panels add their own.
  EXPECT_GT(tapped, 12);
}

// The board answers its own taps: an empty glass tapped with nothing lifted stays silent,
// a lift clicks once (not twice through the button as well).
TEST_F(ButtonSoundTest, GlassTapsAreSoundedByTheBoardOnly) {
  Boot(kOpenBoard);
  const long before = Count(AudioManager::kClickSound);
  TapGlass(2);  // empty
  EXPECT_EQ(Count(AudioManager::kClickSound), before);
  TapGlass(0);
  EXPECT_EQ(Count(AudioManager::kClickSound), before + 1);
}

// At a stored sound volume of 0 a press plays nothing.
TEST_F(ButtonSoundTest, NoClickAtSoundVolumeZero) {
  eng::Prefs::SetFloat(AudioManager::STORAGE_SOUND_VOLUME, 0.0f);
  Boot(kOpenBoard);
  TapHud("restartBtn");
  EXPECT_EQ(Count(AudioManager::kClickSound), 0);
  EXPECT_EQ(State(UiLayer::Offer::Refresh), "shown");
}

}  // namespace
}  // namespace screens_test
