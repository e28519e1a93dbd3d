#include "services/AdManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "puzzle/Common.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

void AdManager::Init() { rewardVideoCallBack = nullptr; }

bool AdManager::CanShowAd() const {
  StorageManager* storage = StorageManager::Instance();
  return !storage || storage->GetNoAdLeftTime() <= 0;
}

void AdManager::Check() {
  ++checkCount;
  if (!CanShowAd()) {
    DestroyBannerAd();
    return;
  }
  if (!bannerView) RequestBannerAd();
}

void AdManager::RequestBannerAd() {
  if (!CanShowAd()) return;
  eng::Log::Info("QADEBUG AdManager RequestBannerAd");
  bannerView = true;
}

void AdManager::DestroyBannerAd() { bannerView = false; }

void AdManager::ShowInterstitialAd(bool force) {
  if (!force && !CanShowAd()) return;
  eng::Log::Info("QADEBUG AdManager ShowInterstitialAd");
  eng::Log::Info("QADEBUG AdManager Interstitial ad is not ready yet");
}

void AdManager::ShowRewardedAd(RewardCallBack callBack) {
  rewardVideoCallBack = std::move(callBack);
  const eng::PlatformKind platform = eng::CurrentPlatform();
  const bool hasAds = platform == eng::PlatformKind::Android || platform == eng::PlatformKind::Ios ||
                      platform == eng::PlatformKind::Mac;
  // Cleared before the call: the callback may ask for another video.
  RewardCallBack pending = std::move(rewardVideoCallBack);
  rewardVideoCallBack = nullptr;
  if (!hasAds) {
    if (pending) pending(true);
    return;
  }
  // No SDK in this build, so a phone never has a video ready.
  if (UIManager* ui = UIManager::Instance()) ui->ShowTip(std::string(CommonStr::videoNotReady));
  if (pending) pending(false);
}

void AdManager::Dump(nlohmann::json& out) const {
  out["bannerView"] = bannerView;
  out["canShowAd"] = CanShowAd();
}
