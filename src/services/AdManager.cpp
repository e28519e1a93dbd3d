/*
 * Loads, shows and replaces the game's banner, interstitial and rewarded ads through one SDK
 * object. Init must come first: it creates the SDK, and the end of the SDK's own initialization
 * starts the first loads. ListenAndLoad ties a new ad object to member handlers, which run on the
 * main loop, keep the state fields current and start retries or fresh loads. The rewarded path
 * shares one pending callback, which DecideReward clears as it answers. The no-ad time in
 * StorageManager holds back banners and unforced interstitials, but not rewarded videos.
 */
#include "services/AdManager.h"

#include <nlohmann/json.hpp>

#include "app/EventManager.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "app/Common.h"
#include "services/ads/AdSettings.h"
#include "services/ads/PlatformSdk.h"
#include "storage/StorageManager.h"

namespace {

const ads::AdUnitIds& Units() { return Common::isDebug ? ads::TestAdUnits() : ads::ProductionAdUnits(); }

// The outward link may be unset; the tip is then dropped silently.
void ShowTip(std::string_view text) {
  if (const auto& show = AdManager::Outward().showTip) show(text);
}

}  // namespace

std::string_view AdStateName(AdManager::AdState state) {
  switch (state) {
    case AdManager::AdState::None:
      return "none";
    case AdManager::AdState::Loading:
      return "loading";
    case AdManager::AdState::Loaded:
      return "loaded";
    case AdManager::AdState::Failed:
      return "failed";
    case AdManager::AdState::Showing:
      return "showing";
  }
  // Reached only by a value outside the enumerators. With no default in the switch, a compiler can
  // warn when a new state has no name here.
  return "none";
}

const std::string& AdManager::BannerUnitId() { return Units().banner; }
const std::string& AdManager::InterstitialUnitId() { return Units().interstitial; }
const std::string& AdManager::RewardedUnitId() { return Units().rewarded; }

// Where this is false, ShowRewardedAd pays the reward at once and never touches the SDK.
bool AdManager::PlatformHasAds() {
  const eng::PlatformKind platform = eng::CurrentPlatform();
  return platform == eng::PlatformKind::Android || platform == eng::PlatformKind::Ios ||
         platform == eng::PlatformKind::Mac;
}

AdManager::~AdManager() { ShutdownSdk(); }

AdManager::Links& AdManager::Outward() {
  static Links links;
  return links;
}

void AdManager::OnManagerQuit() { ShutdownSdk(); }
void AdManager::OnManagerDestroy() { ShutdownSdk(); }

// Reached from quit, destroy and the destructor, and sdk is kept afterwards, so the SDK's Shutdown
// has to bear being called more than once.
void AdManager::ShutdownSdk() {
  // The SDK's thread ends first, so nothing it delivers meets a half-destroyed manager.
  if (sdk) sdk->Shutdown();
  bannerView.reset();
  interstitialAd.reset();
  rewardedAd.reset();
}

// A repeated Init keeps the SDK it has but configures and initializes it again; a reward callback
// still pending is dropped without an answer.
void AdManager::Init() {
  rewardVideoCallBack = nullptr;
  if (!sdk) sdk = sdkFactory ? sdkFactory() : ads::CreatePlatformSdk();
  // The game goes on without an SDK: the request methods return early, and on a platform with ads
  // ShowRewardedAd answers false.
  if (!sdk) {
    eng::Log::Error("QADEBUG AdManager Init: no ads SDK in this build; no ad will show");
    return;
  }
  sdk->SetiOSAppPauseOnBackground(true);
  std::vector<std::string> testDeviceIds{"SIMULATOR"};
  if (Common::isDebug) testDeviceIds.emplace_back(ads::TestDeviceId());
  ads::RequestConfiguration configuration;
  configuration.tagForChildDirectedTreatment = ads::TagForChildDirectedTreatment::Unspecified;
  configuration.testDeviceIds = std::move(testDeviceIds);
  // Set before Initialize, so the configuration is in place when OnInitComplete makes the first
  // load requests.
  sdk->SetRequestConfiguration(configuration);
  sdk->Initialize([this](const ads::InitializationStatus& status) { HandleInitCompleteAction(status); });
}

void AdManager::HandleInitCompleteAction(const ads::InitializationStatus& /*initstatus*/) {
  // May run on the SDK's thread: touch nothing but the SDK's hand-over to the main loop.
  sdk->RunOnNextUpdate([] {
    // Looked up when the task runs rather than captured, since the manager may be gone by then.
    if (AdManager* manager = AdManager::Existing()) manager->OnInitComplete();
  });
}

void AdManager::OnInitComplete() {
  initComplete = true;
  eng::Log::Info("QADEBUG AdManager HandleInitCompleteAction");
  RequestAndLoadRewardedAd();
  RequestAndLoadInterstitialAd();
  // Only the banner asks about the no-ad time here, because it appears without a further call. The
  // interstitial is checked when shown, and a forced one skips that check.
  if (CanShowAd()) RequestBannerAd();
}

// Tells whether ads are allowed, not whether one is loaded. A time left of 30 gives false, 0 gives
// true, and missing storage counts as allowed.
bool AdManager::CanShowAd() const {
  StorageManager* storage = StorageManager::Instance();
  return !storage || storage->GetNoAdLeftTime() <= 0;
}

// Brings the banner in line with the no-ad time: removed while that runs, requested again once it
// is over. Repeated calls during a load change nothing, as bannerView is already set.
void AdManager::Check() {
  ++checkCount;
  if (!CanShowAd()) {
    DestroyBannerAd();
    return;
  }
  // A banner whose load failed stays until its own retry replaces it.
  if (!bannerView) RequestBannerAd();
}

// The object must already be stored in its member, because IsCurrent compares ids with the
// members. Example: interstitial 7 is replaced by 8; a late Closed from 7 fails IsCurrent(7) and
// is dropped, where otherwise OnInterstitialClosed would destroy 8.
void AdManager::ListenAndLoad(ads::AdObject& object, std::initializer_list<Binding> bindings) {
  ads::AdsSdk* owner = sdk.get();
  const uint64_t id = object.Id();
  for (const Binding& binding : bindings)
    object.Listen(binding.event, [owner, id, handler = binding.handler](const ads::AdEventArgs& args) {
      // Whatever thread this is, the game is only touched on the main loop.
      owner->RunOnNextUpdate([id, handler, args] {
        AdManager* manager = AdManager::Existing();
        // An event of an object the manager has since replaced or destroyed is old news.
        if (!manager || !manager->IsCurrent(id)) return;
        (manager->*handler)(args);
      });
    });
  // Loading starts only after the listeners are attached, so an early event is not missed.
  object.LoadAd(CreateAdRequest());
}

// The counter holds the retries now waiting, not the attempts made: a failure takes it from 0 to
// 1, and the end of the wait back to 0 before the request runs. It is taken by reference across
// the wait, so it must be a member, not a local. Nothing limits the number of attempts.
eng::Routine AdManager::RetryLater(int& retries, void (AdManager::*request)()) {
  ++retries;
  co_await eng::WaitSeconds{delayRequestTime};
  --retries;
  (this->*request)();
}

// One id is checked against all three kinds, so ids must be unique across kinds.
bool AdManager::IsCurrent(uint64_t id) const {
  return (bannerView && bannerView->Id() == id) || (interstitialAd && interstitialAd->Id() == id) ||
         (rewardedAd && rewardedAd->Id() == id);
}

// --- Banner ---

void AdManager::RequestBannerAd() {
  // Checked here too, since a retry may come due after a no-ad time has begun.
  if (!CanShowAd()) return;
  if (!sdk) return;
  eng::Log::Info("QADEBUG AdManager RequestBannerAd");
  if (bannerView) bannerView->Destroy();
  bannerView = sdk->CreateBanner(BannerUnitId(), ads::AdSize::SmartBanner, ads::AdPosition::Bottom);
  bannerState = AdState::Loading;
  ListenAndLoad(*bannerView, {{ads::AdEvent::Loaded, &AdManager::OnBannerLoaded},
                              {ads::AdEvent::FailedToLoad, &AdManager::OnBannerFailedToLoad},
                              {ads::AdEvent::Opening, &AdManager::OnBannerAdOpening},
                              {ads::AdEvent::Closed, &AdManager::OnBannerClosed}});
}

void AdManager::DestroyBannerAd() {
  if (!bannerView) return;
  bannerView->Destroy();
  bannerView.reset();
  bannerState = AdState::None;
}

void AdManager::OnBannerLoaded(const ads::AdEventArgs&) {
  bannerState = AdState::Loaded;
  eng::Log::Info("QADEBUG AdManager OnBannerLoaded");
}

void AdManager::OnBannerFailedToLoad(const ads::AdEventArgs& args) {
  bannerState = AdState::Failed;
  eng::Log::Error("QADEBUG AdManager OnBannerFailedToLoad message: " + args.message);
  // The failed banner stays in bannerView until the retry replaces it.
  StartRoutine(RetryLater(bannerRetries, &AdManager::RequestBannerAd));
}

void AdManager::OnBannerAdOpening(const ads::AdEventArgs&) {
  eng::Log::Info("QADEBUG AdManager OnBannerAdOpening");
}
void AdManager::OnBannerClosed(const ads::AdEventArgs&) {
  eng::Log::Info("QADEBUG AdManager OnBannerClosed");
}

// --- Interstitial ---

void AdManager::ShowInterstitialAd(bool force) {
  if (!force && !CanShowAd()) return;
  eng::Log::Info("QADEBUG AdManager ShowInterstitialAd");
  // Nothing shows in this call, and OnInterstitialLoaded does not show the ad either; the caller
  // has to ask again.
  if (!interstitialAd) {
    RequestAndLoadInterstitialAd();
    return;
  }
  if (interstitialAd->IsLoaded()) {
    interstitialAd->Show();
    return;
  }
  // The load under way, or its retry, will provide one.
  eng::Log::Info("QADEBUG AdManager Interstitial ad is not ready yet");
}

void AdManager::RequestAndLoadInterstitialAd() {
  if (!sdk) return;
  eng::Log::Info("QADEBUG AdManager RequestAndLoadInterstitialAd");
  DestroyInterstitialAd();
  interstitialAd = sdk->CreateInterstitial(InterstitialUnitId());
  // Set after DestroyInterstitialAd, which puts the state back to None.
  interstitialState = AdState::Loading;
  ListenAndLoad(*interstitialAd, {{ads::AdEvent::Loaded, &AdManager::OnInterstitialLoaded},
                                  {ads::AdEvent::FailedToLoad, &AdManager::OnInterstitialFailedToLoad},
                                  {ads::AdEvent::Opening, &AdManager::OnInterstitialAdOpening},
                                  {ads::AdEvent::Closed, &AdManager::OnInterstitialClosed}});
}

void AdManager::DestroyInterstitialAd() {
  if (!interstitialAd) return;
  interstitialAd->Destroy();
  interstitialAd.reset();
  interstitialState = AdState::None;
}

void AdManager::OnInterstitialLoaded(const ads::AdEventArgs&) {
  // WinLayer reads this state just before it asks for an interstitial, to decide whether the coins
  // wait for the ad.
  interstitialState = AdState::Loaded;
  eng::Log::Info("QADEBUG AdManager OnInterstitialLoaded");
}

// Unlike the other two kinds, the failed object goes at once, so the state reads None during the
// wait, not Failed.
void AdManager::OnInterstitialFailedToLoad(const ads::AdEventArgs& args) {
  DestroyInterstitialAd();
  StartRoutine(RetryLater(interstitialRetries, &AdManager::RequestAndLoadInterstitialAd));
  eng::Log::Error("QADEBUG AdManager OnInterstitialFailedToLoad message: " + args.message);
}

void AdManager::OnInterstitialAdOpening(const ads::AdEventArgs&) {
  interstitialState = AdState::Showing;
  eng::Log::Info("QADEBUG AdManager OnInterstitialAdOpening");
}

void AdManager::OnInterstitialClosed(const ads::AdEventArgs&) {
  DestroyInterstitialAd();
  eng::Log::Info("QADEBUG AdManager OnInterstitialClosed");
  RequestAndLoadInterstitialAd();
}

// --- Rewarded video ---

void AdManager::ShowRewardedAd(RewardCallBack callBack) {
  // A callback still pending from an earlier call is replaced and never called.
  rewardVideoCallBack = std::move(callBack);
  if (!PlatformHasAds()) {
    // The callback runs before ShowRewardedAd returns, so a caller such as WinLayer may have moved
    // on by then.
    DecideReward(true);
    return;
  }
  if (!rewardedAd) {
    // Refused before the load starts: a callback left pending would make OnRewardedLoaded open the
    // video later, unasked.
    RefuseVideo();
    RequestAndLoadRewardedAd();
    return;
  }
  if (rewardedAd->IsLoaded()) {
    // The callback stays pending; the video's events decide it.
    rewardedAd->Show();
    return;
  }
  RefuseVideo();
}

void AdManager::RefuseVideo() {
  ShowTip(CommonStr::videoNotReady);
  DecideReward(false);
}

void AdManager::EndVideoWithoutReward(std::string_view tip) {
  // Replaced before the callback runs, so a callback that asks for another video does not meet the
  // spent one.
  RequestAndLoadRewardedAd();
  // After an earned reward the callback is already cleared, so closing the video gives no tip and
  // the false below reaches nobody.
  if (rewardVideoCallBack) ShowTip(tip);
  DecideReward(false);
}

void AdManager::DecideReward(bool earned) {
  // Cleared before the call: the callback may ask for another video.
  RewardCallBack pending = std::move(rewardVideoCallBack);
  // A move alone does not promise an empty source, and other methods test this field to see
  // whether an answer is still owed.
  rewardVideoCallBack = nullptr;
  if (pending) pending(earned);
}

void AdManager::RequestAndLoadRewardedAd() {
  if (!sdk) return;
  eng::Log::Info("QADEBUG AdManager RequestAndLoadRewardedAd");
  EventManager::TriggerEvent(EventEnum::VideoNotReady);
  // The previous object is simply dropped.
  rewardedAd = sdk->CreateRewardedAd(RewardedUnitId());
  rewardedState = AdState::Loading;
  ListenAndLoad(*rewardedAd, {{ads::AdEvent::Loaded, &AdManager::OnRewardedLoaded},
                              {ads::AdEvent::FailedToLoad, &AdManager::OnRewardedFailedToLoad},
                              {ads::AdEvent::Opening, &AdManager::OnRewardedAdOpening},
                              {ads::AdEvent::FailedToShow, &AdManager::OnRewardedFailedToShow},
                              {ads::AdEvent::Closed, &AdManager::OnRewardedClosed},
                              {ads::AdEvent::UserEarnedReward, &AdManager::OnRewardedUserEarnedReward}});
}

void AdManager::OnRewardedLoaded(const ads::AdEventArgs&) {
  rewardedState = AdState::Loaded;
  eng::Log::Info("QADEBUG AdManager OnRewardedLoaded");
  EventManager::TriggerEvent(EventEnum::VideoReady);
  if (rewardVideoCallBack && rewardedAd) rewardedAd->Show();
}

// The failed object stays in rewardedAd until the retry replaces it, so a request during the wait
// is refused without starting a second load.
void AdManager::OnRewardedFailedToLoad(const ads::AdEventArgs& args) {
  rewardedState = AdState::Failed;
  eng::Log::Error(args.message);
  StartRoutine(RetryLater(rewardedRetries, &AdManager::RequestAndLoadRewardedAd));
  DecideReward(false);
}

void AdManager::OnRewardedAdOpening(const ads::AdEventArgs&) {
  rewardedState = AdState::Showing;
  eng::Log::Info("QADEBUG AdManager OnRewardedAdOpening");
}

void AdManager::OnRewardedFailedToShow(const ads::AdEventArgs&) {
  eng::Log::Info("QADEBUG AdManager OnRewardedFailedToShow");
  // The offer that asked has already closed: without a word the player would not know why
  // nothing came.
  EndVideoWithoutReward(CommonStr::videoNotReady);
}

void AdManager::OnRewardedClosed(const ads::AdEventArgs&) {
  eng::Log::Info("QADEBUG AdManager OnRewardedClosed");
  // Still pending means closed before the reward was due.
  EndVideoWithoutReward(CommonStr::watchToEnd);
}

// Only answers the callback; the next video is loaded when Closed arrives.
void AdManager::OnRewardedUserEarnedReward(const ads::AdEventArgs&) {
  eng::Log::Info("QADEBUG AdManager OnRewardedUserEarnedReward");
  DecideReward(true);
}

void AdManager::Dump(nlohmann::json& out) const {
  out["canShowAd"] = CanShowAd();
  out["initComplete"] = initComplete;
  out["bannerView"] = AdStateName(bannerState);
  out["interstitialAd"] = AdStateName(interstitialState);
  out["rewardedAd"] = AdStateName(rewardedState);
  out["rewardPending"] = static_cast<bool>(rewardVideoCallBack);
  out["retries"] = {
      {"banner", bannerRetries}, {"interstitial", interstitialRetries}, {"rewarded", rewardedRetries}};
  out["checkCount"] = checkCount;
  // The "sdk" entry exists only when an SDK was created.
  if (sdk) sdk->Dump(out["sdk"]);
}
