#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "startup/GameDirector.h"
#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Resources.h"
#include "engine/input/Keys.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/Text.h"
#include "puzzle/GameManager.h"
#include "puzzle/Glass.h"
#include "screens/UiLayer.h"
#include "services/AdManager.h"
#include "services/ads/SimulatedSdk.h"
#include "storage/StorageManager.h"
#include "ui/TipLayer.h"
#include "ui/UIManager.h"

namespace screens_test {

// Levels of data/Cfg/levelCfg.json.
enum Level : int {
  kTutorial = 1,   // [1,1,1] [2,2,2] [1,2]: 2 onto 1, then 2 onto 0 wins
  kOpenBoard = 2,  // [1,2,3] [3,2,1] [] []: many pours, no quick win
  kOnePour = 3,    // 3 … 11 and 13: [1,1,1] [1], pouring 1 onto 0 wins
  kNoMove = 12,    // [1,2,2] [3,2,2]: one pour, then no move is left
  kLast = 13,
};

// The real main scene and templates on a real store in a fresh folder, the level fixture
// before the shipped resources, a desktop platform without ads. The test sets up the player
// record, then Boot() runs the first frame (which builds the current level) and the test
// plays by tapping nodes at their place on screen, 1/60 s per frame.
class ScreensEnv : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;
  static constexpr const char* kHud = "Main/Canvas/uiLayer/";
  static constexpr const char* kBoard = "Main/Canvas/gameLayer/";

  void SetUp() override {
    // A new folder each time, so a test that starts over (a table of cases) starts clean.
    temp = std::make_unique<eng::test::TempDir>();
    ASSERT_TRUE(eng::test::InstallStore(*temp));
    std::vector<std::string> roots{SCREENS_TEST_DATA};
    for (const std::string& root : eng::Resources::DefaultRoots()) roots.push_back(root);
    eng::Resources::SetRoots(roots);
    eng::SetCurrentPlatform(platform);
    TimeManager::SetTickSource([this] { return TimeManager::kEpochTicks + nowMs * 10'000; });
    eng::PointerInput::Get().Reset();

    ResetSingletons();
    scene = std::make_unique<eng::Scene>();
    eng::Scene::SetCurrent(scene.get());
    scene->Screen().width = screenWidth;
    scene->Screen().height = screenHeight;
    std::string error;
    std::unique_ptr<eng::Node> tree = eng::LoadTemplate("Scenes/Main", &error);
    ASSERT_TRUE(tree) << error;
    scene->Root()->AddChild(std::move(tree));
    storage = StorageManager::Instance();
    ui = UIManager::Instance();
    game = GameManager::Instance();
    ASSERT_TRUE(storage && ui && game);
    hud = dynamic_cast<UiLayer*>(ui->uiController.Get());
    ASSERT_NE(hud, nullptr);
    // The start-up gift of a background is not what these tests are about.
    storage->playerData.freeBgId = GameDirector::kFreeBgId;
    storage->playerData.freeBgTime = TimeManager::GetTimeStamp();
  }

  void TearDown() override {
    if (scene) scene->Quit();
    eng::Scene::SetCurrent(nullptr);
    scene.reset();
    ResetSingletons();
    eng::PointerInput::Get().Reset();
    eng::Prefs::Install(nullptr);
    temp.reset();
    TimeManager::SetTickSource({});
    eng::SetCurrentPlatform(eng::HostPlatform());
    eng::Resources::SetRoots(eng::Resources::DefaultRoots());
  }

  // Quits this game and starts a new one on a new store.
  void StartOver() {
    TearDown();
    SetUp();
  }

  // The player record, then the first frame: the start-up object builds the current level.
  // From level 8 on, the ticket tutorial's finger would hold the board: unless a test keeps
  // it, a ticket that has run out ends it without keeping ads away. A test that bought a
  // running ticket keeps that one.
  void Boot(int level, int coins = 0, int maxLevel = 0) {
    if (!keepTicketTutorial && storage->playerData.buyIdList.empty()) {
      storage->BuyTicketFree(GoodId::Ticket1);
      nowMs += 3'600'000;
    }
    storage->playerData.curLevel = level;
    storage->playerData.maxLevel = maxLevel > level ? maxLevel : level;
    storage->playerData.coin = coins;
    Frame();
  }

  // One frame as the application runs it: input, the scene's phases, keys forgotten.
  void Frame() {
    nowMs += 1000 / 60;
    eng::PointerInput::Get().Process(*scene);
    scene->Frame(kDt);
    eng::Keys::EndFrame();
  }
  void Step(float seconds) {
    const int frames = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
  }

  eng::Node* Node(const std::string& path) const { return scene->Find(path); }
  eng::Node* HudNode(const std::string& path) const { return Node(kHud + path); }

  // A press and release at the centre of the node on screen, handled in one frame. The node
  // must be shown; what the tap reaches is up to the hit test, as for a player.
  void TapPath(const std::string& path) {
    eng::Node* node = Node(path);
    ASSERT_NE(node, nullptr) << path;
    ASSERT_TRUE(node->ActiveInHierarchy()) << path << " is not shown";
    const eng::Rect r = eng::ScreenRect(*scene, *node);
    const eng::Vec2 at{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    eng::PointerInput::Get().Push(eng::PointerAction::Press, at);
    eng::PointerInput::Get().Push(eng::PointerAction::Release, at);
    Frame();
  }
  void TapHud(const std::string& path) { TapPath(kHud + path); }
  void TapGlass(int index) { TapPath(kBoard + std::string("Glass") + std::to_string(index)); }
  // Lifts s, lets the lift end, pours onto d and lets the units land.
  void PourAndLand(int s, int d) {
    TapGlass(s);
    Step(0.3f);
    TapGlass(d);
    Step(1.0f);
  }
  void PressKey(const char* name) {
    eng::Keys::Press(name);
    Frame();
  }

  Glass& G(int index) { return *game->glassList.at(static_cast<size_t>(index)); }
  static std::vector<int> Units(const Glass& glass) {
    std::vector<int> out;
    for (WaterType w : glass.myWaterList) out.push_back(static_cast<int>(w));
    return out;
  }
  std::vector<std::vector<int>> Board() {
    std::vector<std::vector<int>> out;
    for (Glass* g : game->glassList) out.push_back(Units(*g));
    return out;
  }

  // The texts of the tips on screen, oldest first.
  std::vector<std::string> Tips() const {
    std::vector<TipLayer*> tips;
    if (eng::Node* layer = ui->tipLayer.Get()) layer->GetComponentsInChildren(tips);
    std::vector<std::string> out;
    for (TipLayer* tip : tips)
      if (!tip->GetNode()->IsDestroying() && tip->tip) out.push_back(tip->tip->GetText());
    return out;
  }

  static const char* StateName(UiLayer::OfferState s) {
    switch (s) {
      case UiLayer::OfferState::Hidden:
        return "hidden";
      case UiLayer::OfferState::Shown:
        return "shown";
      case UiLayer::OfferState::Closing:
        return "closing";
    }
    return "?";
  }
  std::string State(UiLayer::Offer offer) const { return StateName(hud->StateOf(offer)); }

  // On a platform with ads: every ad load fails from now on, so no video is ever ready.
  void NoVideoWillLoad() {
    auto* sim = dynamic_cast<ads::SimulatedSdk*>(AdManager::Instance()->sdk.get());
    ASSERT_NE(sim, nullptr);
    sim->Network().FailNextLoads(1'000'000);
  }

  std::unique_ptr<eng::test::TempDir> temp;
  std::unique_ptr<eng::Scene> scene;
  StorageManager* storage = nullptr;
  UIManager* ui = nullptr;
  GameManager* game = nullptr;
  UiLayer* hud = nullptr;
  int64_t nowMs = 1'700'000'000'000;
  bool keepTicketTutorial = false;
  // The platform the next SetUp starts the game on (a test changes it, then StartOver()).
  eng::PlatformKind platform = eng::PlatformKind::Other;
  // The screen the next SetUp starts the game on, in pixels.
  int screenWidth = 540;
  int screenHeight = 960;
};

}  // namespace screens_test
