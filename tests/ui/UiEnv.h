#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameEnv.h"
#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Resources.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/HitTest.h"
#include "ui/PanelBase.h"
#include "ui/UIManager.h"

namespace ui_test {

// Every hook a test panel goes through, in order, as "Class.Hook".
inline std::vector<std::string>& Hooks() {
  static std::vector<std::string> hooks;
  return hooks;
}

// A panel that writes down its hooks; ClickPay counts payments, then closes, as a win
// screen's "next level" does.
template <const char* Name>
class RecordingPanel : public PanelBase {
 public:
  ENG_COMPONENT(Name)
  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Init(const std::vector<std::any>& openArgs) override {
    Note("Init");
    PanelBase::Init(openArgs);
  }
  void OnShowing() override { Note("OnShowing"); }
  void OnShowed() override { Note("OnShowed"); }
  void OnClosing() override { Note("OnClosing"); }
  void OnClosed() override { Note("OnClosed"); }
  void OnClickClose() override {
    Note("OnClickClose");
    PanelBase::OnClickClose();
  }
  void ClickPay() {
    ++paid;
    Close();
  }
  static inline int paid = 0;

 private:
  void Note(const char* hook) { Hooks().push_back(std::string(Name) + "." + hook); }
};

inline constexpr char kTestPanelName[] = "TestPanel";
inline constexpr char kOtherPanelName[] = "OtherPanel";
using TestPanel = RecordingPanel<kTestPanelName>;
using OtherPanel = RecordingPanel<kOtherPanelName>;

inline constexpr const char* kPanel = "Prefabs/test/Panel";
inline constexpr const char* kOther = "Prefabs/test/Other";
inline constexpr const char* kNoClose = "Prefabs/test/NoClose";
inline constexpr const char* kNoPanelBase = "Prefabs/test/NoPanelBase";
inline constexpr const char* kTouchPanel = "Prefabs/test/TouchPanel";
inline constexpr const char* kTouchNoBg = "Prefabs/test/TouchNoBg";

// The real main scene on a real store in a fresh folder (GameEnv), with the test panels of
// data/ found before the game's own resources; the test steps it 1/60 s at a time, pointer
// events first as the application does.
class UiEnv : public GameEnv {
 protected:
  static constexpr float kDt = kFrame;

  void SetUp() override {
    dataRoots = {UI_TEST_DATA};
    GameEnv::SetUp();
    static const bool panels = [] {
      eng::Registry::Get()
          .Register<TestPanel>()
          .Handler("OnClickClose", &TestPanel::OnClickClose)
          .Handler("ClickPay", &TestPanel::ClickPay);
      eng::Registry::Get()
          .Register<OtherPanel>()
          .Handler("OnClickClose", &OtherPanel::OnClickClose)
          .Handler("ClickPay", &OtherPanel::ClickPay);
      return true;
    }();
    (void)panels;
    Hooks().clear();
    TestPanel::paid = OtherPanel::paid = 0;
  }

  void TearDown() override {
    GameEnv::TearDown();
    ui = nullptr;
  }

  // The main scene on a screen of this size, past its first frame.
  void Start(int width = 540, int height = 960) {
    GameEnv::Start(width, height);
    ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    Frame();
    // A first start opens the free-background gift; these tests start from the bare board.
    ui->ClosePanel("GetBgLayer");
    Frame();
  }

  eng::Node* Dialogs() const { return ui->dialogLayer.Get(); }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, panel] : ui->panelDict) keys.push_back(key);
    return keys;
  }

  UIManager* ui = nullptr;
};

}  // namespace ui_test
