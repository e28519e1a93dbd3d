#pragma once
#include <memory>

#include "engine/scene/Scene.h"
#include "services/ads/AdOverlay.h"
#include "services/ads/AdsSdk.h"
#include "services/ads/MainThreadQueue.h"
#include "services/ads/NetworkSettings.h"
#include "services/ads/SimulatedNetwork.h"

namespace ads {

// What the simulated SDK and its ad objects share. The ad objects hold it too, so one that
// outlives the SDK finds a stopped network rather than a dangling one.
struct SimCore {
  explicit SimCore(const NetworkSettings& settings);

  // Moves the network's clock, runs what was posted for the main loop, keeps the overlay in
  // step. Once per frame, on the main loop.
  void Tick(float realSeconds);
  // How soon Tick has work: 0 while something waits for the main loop or an ad is on the
  // screen, else the time to the network's next answer.
  double DueIn() const;
  // Interstitial or rewarded video: shows it, or raises *failed to show*.
  void Show(const std::shared_ptr<SimAdState>& state);

  MainThreadQueue queue;
  SimulatedNetwork network;
  AdOverlay overlay;
  bool stopped = false;
};

// The desktop's ads SDK: a simulated network answering on its own thread, ads drawn with the
// engine and marked "Test ad" (this machine counts as the "SIMULATOR" test device).
class SimulatedSdk final : public AdsSdk {
 public:
  static constexpr double kInitSeconds = 0.1;

  explicit SimulatedSdk(const NetworkSettings& settings);
  ~SimulatedSdk() override;

  void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground = pause; }
  void SetRequestConfiguration(const RequestConfiguration& configuration) override {
    requestConfiguration = configuration;
  }
  void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
  void RunOnNextUpdate(std::function<void()> action) override;
  std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                           AdPosition position) override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
  std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) override;
  void Shutdown() override;
  void Dump(nlohmann::json& out) const override;

  SimulatedNetwork& Network() { return core_->network; }
  AdOverlay& Overlay() { return core_->overlay; }
  // Work handed to the main loop and not run yet.
  size_t QueuedForMainLoop() const { return core_->queue.Pending(); }

  bool pauseOnBackground = false;
  RequestConfiguration requestConfiguration;

 private:
  std::shared_ptr<SimCore> core_;
  // The scene's platform-event step runs the SDK's main-loop work (SimCore::Tick) each frame.
  eng::Scene* scene_ = nullptr;
  int platformSource_ = 0;
};

}  // namespace ads
