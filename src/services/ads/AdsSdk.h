#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "services/ads/AdTypes.h"

namespace ads {

// One ad object of the SDK. Dropping the object releases it: nothing it had pending is
// delivered afterwards.
class AdObject {
 public:
  virtual ~AdObject() = default;
  // A number no other object of this run has; events queued for the main loop carry it so
  // a handler can tell an event of the current object from one of a replaced object.
  virtual uint64_t Id() const = 0;
  virtual const std::string& UnitId() const = 0;
  // Adds a handler for one kind of event of this object.
  virtual void Listen(AdEvent event, AdEventHandler handler) = 0;
  // Ends in exactly one event: *loaded* or *failed to load*.
  virtual void LoadAd(const AdRequest& request) = 0;
};

// Shows itself at the bottom of the screen once loaded, until destroyed.
class BannerView : public AdObject {
 public:
  virtual void Destroy() = 0;
};

class InterstitialAd : public AdObject {
 public:
  // True once *loaded* has been raised for this object.
  virtual bool IsLoaded() const = 0;
  // Covers the game; *closed* follows when the player dismisses it.
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

class RewardedAd : public AdObject {
 public:
  virtual bool IsLoaded() const = 0;
  // Covers the game; *user earned reward* when the reward is due, *closed* when dismissed,
  // *failed to show* when it cannot be presented.
  virtual void Show() = 0;
};

// The calls the game makes of an ads SDK, and nothing more.
class AdsSdk {
 public:
  virtual ~AdsSdk() = default;

  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
  virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  // The handler runs once when initialisation has ended, whatever its status, on the SDK's
  // thread.
  virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
  // The action runs on the main loop during its next frame. Safe to call from any thread.
  virtual void RunOnNextUpdate(std::function<void()> action) = 0;

  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
  virtual std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) = 0;

  // Stops the SDK's own threads; nothing is delivered afterwards. Called at quit.
  virtual void Shutdown() = 0;
  // What the SDK shows, for the automation dump.
  virtual void Dump(nlohmann::json& /*out*/) const {}
};

}  // namespace ads
