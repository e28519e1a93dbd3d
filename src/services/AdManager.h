#pragma once
#include <functional>

#include "app/Singleton.h"

// The ad manager. This build has no ads SDK: the banner is only tracked, and rewarded videos
// answer at once on platforms without ads, as the game does in the editor and on desktops.
class AdManager : public Singleton<AdManager> {
 public:
  using RewardCallBack = std::function<void(bool)>;

  void Init();
  // Once a second: keeps the banner in line with the no-ad rule.
  void Check();
  // The no-ad rule: no no-ad ticket is running.
  bool CanShowAd() const;
  void ShowInterstitialAd(bool force);
  // Calls `callBack` at most once: true when the reward was earned.
  void ShowRewardedAd(RewardCallBack callBack);
  void DestroyBannerAd();
  void RemoveAllAd() { DestroyBannerAd(); }
  void RequestBannerAd();

  void Dump(nlohmann::json& out) const override;

  bool bannerView = false;
  RewardCallBack rewardVideoCallBack;
  float delayRequestTime = 3.0f;
  // How many once-a-second checks have run (shown in the automation dump).
  int checkCount = 0;
};
