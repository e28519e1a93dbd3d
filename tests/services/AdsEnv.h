#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameEnv.h"
#include "app/EventManager.h"
#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "engine/core/Platform.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/Text.h"
#include "app/Common.h"
#include "services/AdManager.h"
#include "services/ads/AdSettings.h"
#include "services/ads/SimulatedSdk.h"
#include "ui/UIManager.h"

// The real main scene on a real store, acting as an Android phone, with the simulated ad
// network in step with the frames (sync): loads answered after about a second.
class AdsEnv : public GameEnv {
 protected:
  static constexpr float kDt = kFrame;
  static constexpr const char* kLayer = "Main/Canvas/adLayer";

  void SetUp() override {
    startPlatform = eng::PlatformKind::Android;
    GameEnv::SetUp();
    savedSettings = ads::DesktopNetworkSettings();
    ads::NetworkSettings& settings = ads::DesktopNetworkSettings();
    settings = ads::NetworkSettings{};
    settings.sync = true;
  }

  void TearDown() override {
    Stop();
    GameEnv::TearDown();
    AdManager::sdkFactory = nullptr;
    ads::DesktopNetworkSettings() = savedSettings;
  }

  // Builds the main scene; its start-up sequence initialises the ad manager.
  void Start(int width = 540, int height = 960) {
    GameEnv::Start(width, height);
    ads = AdManager::Instance();
    ASSERT_NE(ads, nullptr);
    sim = dynamic_cast<ads::SimulatedSdk*>(ads->sdk.get());
    // A first start opens the free-background gift; these tests start from the bare board.
    Frame();
    if (UIManager* ui = UIManager::Instance()) ui->ClosePanel("GetBgLayer");
  }

  // Starts and runs until the three formats have loaded.
  void StartLoaded(int width = 540, int height = 960) {
    Start(width, height);
    Step(1.5f);
    ASSERT_EQ(ads->rewardedState, AdManager::AdState::Loaded);
    ASSERT_EQ(ads->interstitialState, AdManager::AdState::Loaded);
    ASSERT_EQ(ads->bannerState, AdManager::AdState::Loaded);
  }

  void Stop() {
    ads = nullptr;
    sim = nullptr;
    GameEnv::Stop();
  }

  eng::Node* Find(const std::string& path) const { return scene->Find(path); }
  // The full-screen ad on screen ("Interstitial" or "RewardedVideo"), or none.
  eng::Node* FullScreenAd() const {
    for (const char* name : {"Interstitial", "RewardedVideo"})
      if (eng::Node* n = Find(std::string(kLayer) + "/" + name); n && !n->IsDestroying()) return n;
    return nullptr;
  }
  eng::Node* Banner() const {
    eng::Node* n = Find(std::string(kLayer) + "/Banner");
    return n && !n->IsDestroying() ? n : nullptr;
  }

  void CloseFullScreenAd() {
    eng::Node* ad = FullScreenAd();
    ASSERT_NE(ad, nullptr);
    eng::Node* close = ad->Find("closeBtn");
    ASSERT_NE(close, nullptr);
    Tap(*close);
    Frame();
  }

  // Counts the bus events of one kind from now on.
  struct EventCounter {
    explicit EventCounter(EventEnum e) : event(e), listener([this](const EventParam&) { ++count; }) {
      EventManager::StartListening(event, listener);
    }
    ~EventCounter() { EventManager::StopListening(event, listener); }
    EventEnum event;
    int count = 0;
    EventListener listener;
  };

  AdManager* ads = nullptr;
  ads::SimulatedSdk* sim = nullptr;
  ads::NetworkSettings savedSettings;
};

// The answers a rewarded-video callback received.
struct Answers {
  AdManager::RewardCallBack Callback() {
    return [this](bool earned) { got.push_back(earned); };
  }
  std::vector<bool> got;
};
