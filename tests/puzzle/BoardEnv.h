#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "GameEnv.h"
#include "app/EventManager.h"
#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Resources.h"
#include "engine/platform/KvStore.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "puzzle/BoardSound.h"
#include "puzzle/Element.h"
#include "puzzle/GameManager.h"
#include "puzzle/Glass.h"
#include "puzzle/GuideManager.h"
#include "screens/UiLayer.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

namespace board_test {

// Levels of tests/puzzle/data/Cfg/levelCfg.json, by what each is for.
enum Level : int {
  kOnePourWin = 1,     // [1,1,1] [1] []: pouring glass 1 onto glass 0 wins
  kPourCases = 2,      // ten glasses for the pour and selection rules; glass 9 complete
  kThreeUnits = 3,     // [1,2,2,2] [2]: a three-unit pour that completes glass 1
  kTwoIntoOne = 4,     // [1,1] [1,1] []: two pours into glass 2 complete it
  kWonWhileBuilt = 5,  // [3,3,3,3] [1,2]
  kNoMoveLeft = 6,     // [1,2,2] [3,2,2]
  kThreeBigPours = 7,  // three 3-unit runs and three empty glasses
};

struct HeardSound {
  float time;
  std::string name;
};

// The real main scene (GameEnv) on the board's level fixture, the player record in a real
// SQLite store in a fresh folder; the test steps it 1/60 s at a time and taps the glasses
// where they are on screen.
class BoardEnv : public GameEnv {
 protected:
  static constexpr float kDt = kFrame;

  void SetUp() override {
    dataRoots = {BOARD_TEST_DATA};
    clockRuns = true;
    GameEnv::SetUp();
    Start();
    Attach();
    SetBoardSoundListener([this](const std::string& name) { sounds.push_back({now, name}); });
  }

  void TearDown() override {
    SetBoardSoundListener({});
    GameEnv::TearDown();
  }

  // The next launch on the same store: the record is read again as it was saved.
  void Relaunch() {
    StorageManager::Instance()->SaveToLocal();
    Restart();
    Attach();
  }

  // The parts of the scene the tests read.
  void Attach() {
    ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    hud = dynamic_cast<UiLayer*>(ui->uiController.Get());
    ASSERT_NE(hud, nullptr);
    backNormal = hud->backNormal.Get();
    leftNumTxt = hud->leftNumTxt.Get();
    gameLayer = ui->gameLayer.Get();
    ASSERT_NE(gameLayer, nullptr);
    // The start-up gift of a background would cover the board.
    StorageData& record = StorageManager::Instance()->playerData;
    record.freeBgId = GameDirector::kFreeBgId;
    record.freeBgTime = TimeManager::GetTimeStamp();
  }

  GameManager& Manager() { return *GameManager::Instance(); }

  // The given level, built by the start-up object in the first frame.
  GameManager& Boot(int level) {
    StorageManager::Instance()->playerData.curLevel = level;
    Frame();
    GameManager& manager = Manager();
    // The rules of play are tested without the level-1 tutorial, which swallows taps off
    // its script (its own tests are with the screens).
    if (GuideManager* guide = GuideManager::Instance()) {
      guide->isGuiding = false;
      guide->HideHand();
    }
    return manager;
  }

  void SetNowMs(int64_t ms) { nowMs = ms; }

  // `now` is the time at the end of the frame being run, so what happens in it is stamped
  // with that time.
  void Frame() {
    now += kDt;
    GameEnv::Frame();
  }
  void Step(float seconds) {
    const int frames = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
  }

  Glass& G(int index) { return *Manager().glassList.at(static_cast<size_t>(index)); }
  // A tap at the glass's place on screen, handled at once by the input path, as the input
  // phase at the start of the next frame would handle it.
  void Tap(int index) {
    eng::Node* glass = G(index).GetNode();
    ASSERT_TRUE(glass->ActiveInHierarchy()) << "glass " << index << " is not shown";
    QueueTap(ScreenCentre(*glass));
    eng::PointerInput::Get().Process(*scene);
  }
  // Lifts glass s, lets the lift end, and taps d.
  void Pour(int s, int d) {
    Tap(s);
    Step(0.1f);
    Tap(d);
  }

  static std::vector<int> Units(const Glass& glass) {
    std::vector<int> out;
    for (WaterType w : glass.myWaterList) out.push_back(static_cast<int>(w));
    return out;
  }
  int CountSounds(const std::string& name) const {
    int n = 0;
    for (const HeardSound& s : sounds) n += s.name == name ? 1 : 0;
    return n;
  }
  bool TishiShown() const { return hud->tishiEffect->ActiveSelf(); }
  bool WinPanelOpen() const { return ui->panelDict.contains(GameManager::kWinPanel); }

  UIManager* ui = nullptr;
  UiLayer* hud = nullptr;
  eng::Node* gameLayer = nullptr;
  eng::Node* backNormal = nullptr;
  eng::Text* leftNumTxt = nullptr;
  std::vector<HeardSound> sounds;
  // Seconds since the test began, by frames.
  float now = 0.0f;
};

}  // namespace board_test
