#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "TempDir.h"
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

// A real scene with the screen manager's layers, the player record in a real SQLite store in a
// fresh folder and the board's level fixture; the test steps it 1/60 s at a time.
class BoardEnv : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    dir = temp.Path();
    ASSERT_TRUE(eng::test::InstallStore(temp));

    std::vector<std::string> roots{BOARD_TEST_DATA};
    for (const std::string& root : eng::Resources::DefaultRoots()) roots.push_back(root);
    eng::Resources::SetRoots(roots);
    eng::SetCurrentPlatform(eng::PlatformKind::Other);

    scene = std::make_unique<eng::Scene>();
    eng::Scene::SetCurrent(scene.get());
    ResetSingletons();
    SetNowMs(1'700'000'000'000);
    EventManager::Instance()->Init();
    StorageManager::Instance()->Init();
    BuildLayers(false);
    SetBoardSoundListener([this](const std::string& name) { sounds.push_back({now, name}); });
  }

  void TearDown() override {
    SetBoardSoundListener({});
    scene.reset();
    eng::Scene::SetCurrent(nullptr);
    ResetSingletons();
    eng::Prefs::Install(nullptr);
    TimeManager::SetTickSource({});
    eng::Resources::SetRoots(eng::Resources::DefaultRoots());
  }

  // The layers of the main scene that the board uses, with the real HUD.
  void BuildLayers(bool pad) {
    eng::Node* canvas = scene->Root()->CreateChild("Canvas");
    canvas->size = {768, 1366};
    eng::Node* game = canvas->CreateChild("gameLayer");
    game->size = pad ? eng::Vec2{1024, 1366} : eng::Vec2{768, 1366};
    eng::Node* hudNode = eng::Instantiate("Prefabs/ui/UiLayer", canvas);
    ASSERT_NE(hudNode, nullptr);
    hud = hudNode->GetComponent<UiLayer>();
    ASSERT_NE(hud, nullptr);
    backNormal = hud->backNormal.Get();
    leftNumTxt = hud->leftNumTxt.Get();
    eng::Node* dialogs = canvas->CreateChild("dialogLayer");
    eng::Node* tips = canvas->CreateChild("tipLayer");
    ui = scene->Root()->CreateChild("UIManager")->AddComponent<UIManager>();
    ui->gameLayer = game;
    ui->uiLayer = hudNode;
    ui->uiController = hud;
    ui->dialogLayer = dialogs;
    ui->tipLayer = tips;
    ui->isPad = pad;
    gameLayer = game;
  }

  GameManager& Manager() { return *GameManager::Instance(); }

  // Start-up's two calls, on the given level.
  GameManager& Boot(int level) {
    StorageManager::Instance()->playerData.curLevel = level;
    GameManager& manager = Manager();
    manager.Init();
    manager.StartLevel();
    // The rules of play are tested without the level-1 tutorial, which swallows taps off
    // its script (its own tests are with the screens).
    if (GuideManager* guide = GuideManager::Instance()) {
      guide->isGuiding = false;
      guide->HideHand();
    }
    return manager;
  }

  void SetNowMs(int64_t ms) {
    nowMs = ms;
    TimeManager::SetTickSource([this] { return TimeManager::kEpochTicks + nowMs * 10'000; });
  }

  // `now` is the time at the end of the frame being run, so what happens in it is stamped
  // with that time.
  void Frame() {
    now += kDt;
    nowMs += 1000 / 60;
    scene->Frame(kDt);
  }
  void Step(float seconds) {
    const int frames = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
  }

  Glass& G(int index) { return *Manager().glassList.at(static_cast<size_t>(index)); }
  // A tap on a glass, as its button delivers it.
  void Tap(int index) { G(index).OnClick(); }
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

  eng::test::TempDir temp;
  std::filesystem::path dir;
  std::unique_ptr<eng::Scene> scene;
  UIManager* ui = nullptr;
  UiLayer* hud = nullptr;
  eng::Node* gameLayer = nullptr;
  eng::Node* backNormal = nullptr;
  eng::Text* leftNumTxt = nullptr;
  std::vector<HeardSound> sounds;
  float now = 0.0f;
  int64_t nowMs = 0;
};

}  // namespace board_test
