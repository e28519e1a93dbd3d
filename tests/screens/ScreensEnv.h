#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameEnv.h"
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
class ScreensEnv : public GameEnv {
 protected:
  static constexpr float kDt = kFrame;
  // The shipped level file instead of the fixture's (its large boards).
  bool shippedLevels = false;
  // The level fixture's folder: data/, unless a test brings its own.
  std::string levelData = SCREENS_TEST_DATA;

  void SetUp() override {
    dataRoots = shippedLevels ? std::vector<std::string>{} : std::vector<std::string>{levelData};
    clockRuns = true;
    GameEnv::SetUp();
    Start(screenWidth, screenHeight);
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

  eng::Node* HudNode(const std::string& path) const { return Node(kHud + path); }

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

  StorageManager* storage = nullptr;
  UIManager* ui = nullptr;
  GameManager* game = nullptr;
  UiLayer* hud = nullptr;
  bool keepTicketTutorial = false;
  // The screen the next SetUp starts the game on, in pixels.
  int screenWidth = 540;
  int screenHeight = 960;
};

}  // namespace screens_test
