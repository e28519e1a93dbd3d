#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "app/Singleton.h"
#include "engine/anim/Routine.h"
#include "services/ads/AdsSdk.h"

// The one owner of the three ad formats: a banner at the bottom while no no-ad ticket runs,
// an interstitial between levels, a rewarded video that pays only when watched to the end.
// It keeps an interstitial and a rewarded video loaded ahead of need and retries every failed
// load after `delayRequestTime`, without limit. Everything here runs on the main loop: the
// SDK's events, which may come on any thread, are moved onto it before they are handled.
class AdManager : public Singleton<AdManager> {
 public:
  using RewardCallBack = std::function<void(bool)>;
  // What the manager asks of the screen manager above it (a tip); the top layer fills it in
  // (startup/LayerWiring.cpp), and left empty it does nothing.
  struct Links {
    std::function<void(std::string_view)> showTip;
  };
  // Made on first use, so the top layer may fill it in before any scene exists.
  static Links& Outward();
  // What the manager knows of one format, for the automation dump and tests.
  enum class AdState { None, Loading, Loaded, Failed, Showing };

  ~AdManager() override;

  void Init();
  // Once a second: keeps the banner in line with the no-ad rule.
  void Check();
  // The no-ad rule: no no-ad ticket is running.
  bool CanShowAd() const;
  void ShowInterstitialAd(bool force);
  // Calls `callBack` at most once: true when the reward was earned (at once on platforms
  // without ads), false otherwise.
  void ShowRewardedAd(RewardCallBack callBack);
  void DestroyBannerAd();
  void RemoveAllAd() { DestroyBannerAd(); }

  void RequestBannerAd();
  void RequestAndLoadInterstitialAd();
  void DestroyInterstitialAd();
  void RequestAndLoadRewardedAd();
  static ads::AdRequest CreateAdRequest() { return ads::AdRequest{}; }

  // The SDK's completion handler: runs on the SDK's thread and only hands the continuation to
  // the main loop.
  void HandleInitCompleteAction(const ads::InitializationStatus& initstatus);

  void Dump(nlohmann::json& out) const override;

  // The unit ids in use: the test units when Common::isDebug is set, the game's own otherwise.
  static const std::string& BannerUnitId();
  static const std::string& InterstitialUnitId();
  static const std::string& RewardedUnitId();
  static bool PlatformHasAds();

  std::unique_ptr<ads::AdsSdk> sdk;
  std::unique_ptr<ads::BannerView> bannerView;
  std::unique_ptr<ads::InterstitialAd> interstitialAd;
  std::unique_ptr<ads::RewardedAd> rewardedAd;
  RewardCallBack rewardVideoCallBack;
  float delayRequestTime = 3.0f;

  AdState bannerState = AdState::None;
  AdState interstitialState = AdState::None;
  AdState rewardedState = AdState::None;
  // Retry routines waiting, per format.
  int bannerRetries = 0;
  int interstitialRetries = 0;
  int rewardedRetries = 0;
  bool initComplete = false;
  // How many once-a-second checks have run (shown in the automation dump).
  int checkCount = 0;

  // Makes the SDK at Init; none means the platform's own. Tests put a fake here.
  static inline std::function<std::unique_ptr<ads::AdsSdk>()> sdkFactory;

 protected:
  void OnManagerQuit() override;
  void OnManagerDestroy() override;

 private:
  using Handler = void (AdManager::*)(const ads::AdEventArgs& args);
  struct Binding {
    ads::AdEvent event;
    Handler handler;
  };

  // Listens to the events of an ad object, then loads it. The SDK's call only posts the
  // handler to the main loop, where it runs if the object is still the manager's current
  // one of its format.
  void ListenAndLoad(ads::AdObject& object, std::initializer_list<Binding> bindings);
  bool IsCurrent(uint64_t id) const;
  void OnInitComplete();
  void DecideReward(bool earned);
  // No video to show now: the tip, and the callback answered false.
  void RefuseVideo();
  // The video ended without a reward (failed to show, closed early): the next one is
  // loaded, the player told why when an offer still waits, the callback answered false.
  void EndVideoWithoutReward(std::string_view tip);
  void ShutdownSdk();

  void OnBannerLoaded(const ads::AdEventArgs& args);
  void OnBannerFailedToLoad(const ads::AdEventArgs& args);
  void OnBannerAdOpening(const ads::AdEventArgs& args);
  void OnBannerClosed(const ads::AdEventArgs& args);
  void OnInterstitialLoaded(const ads::AdEventArgs& args);
  void OnInterstitialFailedToLoad(const ads::AdEventArgs& args);
  void OnInterstitialAdOpening(const ads::AdEventArgs& args);
  void OnInterstitialClosed(const ads::AdEventArgs& args);
  void OnRewardedLoaded(const ads::AdEventArgs& args);
  void OnRewardedFailedToLoad(const ads::AdEventArgs& args);
  void OnRewardedAdOpening(const ads::AdEventArgs& args);
  void OnRewardedFailedToShow(const ads::AdEventArgs& args);
  void OnRewardedClosed(const ads::AdEventArgs& args);
  void OnRewardedUserEarnedReward(const ads::AdEventArgs& args);

  // A failed load is asked for again after `delayRequestTime`; `retries` counts the waits.
  eng::Routine RetryLater(int& retries, void (AdManager::*request)());
};

std::string_view AdStateName(AdManager::AdState state);
