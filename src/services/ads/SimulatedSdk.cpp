/*
 * Presents the simulated network and the overlay through the SDK's interfaces. The SDK and its ad
 * objects share one SimCore: loading goes to its network, showing goes through SimCore::Show to
 * its overlay, and events come back on the network's worker thread. The current scene drives it
 * all by calling Tick, which moves the clock, runs posted work and updates the overlay. After
 * Shutdown, ad objects still held keep a valid core, but their loads get no answer and their shows
 * do nothing.
 */
#include "services/ads/SimulatedSdk.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace ads {

namespace {

uint64_t NextObjectId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}

// Supplies the part common to the three ad interfaces, with Base naming the one to implement. The
// state is held by shared pointer because network jobs refer to it too and may outlive this
// object.
template <class Base>
class SimAd : public Base {
 public:
  SimAd(std::shared_ptr<SimCore> core, AdFormat format, const std::string& unitId)
      : core_(std::move(core)), state_(std::make_shared<SimAdState>(NextObjectId(), format, unitId)) {}
  ~SimAd() override { Release(); }

  uint64_t Id() const override { return state_->id; }
  const std::string& UnitId() const override { return state_->unitId; }
  void Listen(AdEvent event, AdEventHandler handler) override {
    state_->AddHandler(event, std::move(handler));
  }
  void LoadAd(const AdRequest& /*request*/) override {
    if (!state_->released) core_->network.Load(state_);
  }

 protected:
  void Release() {
    // The exchange lets the first call through and no other, so Destroy followed by the destructor
    // removes the node once. Setting the flag also makes the worker drop jobs still waiting for
    // this object.
    if (state_->released.exchange(true)) return;
    if (state_->format == AdFormat::Banner)
      core_->overlay.RemoveBanner(state_->id);
    else if (state_->format == AdFormat::Interstitial)
      core_->overlay.RemoveFullScreen(state_->id);
    // A dropped rewarded video that is on screen plays on; its events go nowhere.
  }

  std::shared_ptr<SimCore> core_;
  std::shared_ptr<SimAdState> state_;
};

class SimBanner final : public SimAd<BannerView> {
 public:
  SimBanner(std::shared_ptr<SimCore> core, const std::string& unitId)
      : SimAd(std::move(core), AdFormat::Banner, unitId) {
    // The overlay learns of a banner on creation, before any load, as there is no Show call for
    // banners; full-screen ads reach it through SimCore::Show.
    core_->overlay.AddBanner(state_);
  }
  void Destroy() override { Release(); }
};

class SimInterstitial final : public SimAd<InterstitialAd> {
 public:
  SimInterstitial(std::shared_ptr<SimCore> core, const std::string& unitId)
      : SimAd(std::move(core), AdFormat::Interstitial, unitId) {}
  // Destroying the ad leaves its loaded flag as it was, so released has to be checked as well.
  bool IsLoaded() const override { return state_->loaded && !state_->released; }
  void Show() override { core_->Show(state_); }
  void Destroy() override { Release(); }
};

class SimRewarded final : public SimAd<RewardedAd> {
 public:
  SimRewarded(std::shared_ptr<SimCore> core, const std::string& unitId)
      : SimAd(std::move(core), AdFormat::Rewarded, unitId) {}
  bool IsLoaded() const override { return state_->loaded && !state_->released; }
  void Show() override { core_->Show(state_); }
};

}  // namespace

// The queue is declared before the network, so it exists when the worker starts and is destroyed
// after the network's destructor has stopped the worker that posts to it.
SimCore::SimCore(const NetworkSettings& settings)
    : network(settings, [this](std::function<void()> action) { queue.Post(std::move(action)); }),
      overlay(network) {}

// The order lets an answer show in the frame it falls due: with sync on, Advance returns after the
// worker has posted it, Drain applies it, and the overlay then reads the new state.
void SimCore::Tick(float realSeconds) {
  if (stopped) return;
  network.Advance(realSeconds);
  queue.Drain();
  overlay.Update(realSeconds);
}

double SimCore::DueIn() const {
  if (stopped) return std::numeric_limits<double>::infinity();
  // A full-screen ad needs Update for timing such as the video's countdown, which is no network
  // job and so would be missing from NextDueIn.
  if (queue.Pending() > 0 || overlay.FullScreenShown()) return 0.0;
  return network.NextDueIn();
}

void SimCore::Show(const std::shared_ptr<SimAdState>& state) {
  if (stopped || state->released) return;
  const char* why = nullptr;
  if (!state->loaded)
    why = "The ad is not ready";
  else if (state->phase == AdPhase::Showing || state->phase == AdPhase::Shown)
    why = "The ad has already been shown";
  else if (overlay.FullScreenShown())
    why = "Another ad is on the screen";
  else if (network.DecideShowFails())
    why = "The ad could not be presented";
  if (why) {
    // The refusal reaches the handlers from the worker thread, as other events do, not from inside
    // this call.
    network.Raise(state, {AdEvent::FailedToShow, why});
    return;
  }
  overlay.ShowFullScreen(state);
}

SimulatedSdk::SimulatedSdk(const NetworkSettings& settings) : core_(std::make_shared<SimCore>(settings)) {
  scene_ = eng::Scene::Current();
  // Without a current scene nothing is registered here, so the clock stands still unless something
  // else calls Tick.
  if (!scene_) return;
  // Real time, as a network's latency and a video's length are.
  const std::weak_ptr<SimCore> weak = core_;
  // Both callbacks hold the core weakly, so a source left in a scene does not keep it alive;
  // locking it keeps it in place for the length of a Tick.
  platformSource_ = scene_->AddPlatformSource(
      [weak](float realSeconds) {
        if (std::shared_ptr<SimCore> alive = weak.lock()) alive->Tick(realSeconds);
      },
      [weak] {
        const std::shared_ptr<SimCore> alive = weak.lock();
        return alive ? alive->DueIn() : std::numeric_limits<double>::infinity();
      });
}

SimulatedSdk::~SimulatedSdk() { Shutdown(); }

void SimulatedSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  if (!onComplete || core_->stopped) return;
  // The delay is network time, so it passes only as frames tick: from time 0, frames of 0.04
  // seconds bring the handler on the third, at 0.12.
  core_->network.Call(kInitSeconds,
                      [onComplete = std::move(onComplete)] { onComplete(InitializationStatus{}); });
}

// Work posted after Shutdown stays in the queue unrun, because Tick returns early once stopped is
// set.
void SimulatedSdk::RunOnNextUpdate(std::function<void()> action) { core_->queue.Post(std::move(action)); }

std::unique_ptr<BannerView> SimulatedSdk::CreateBanner(const std::string& unitId, AdSize /*size*/,
                                                       AdPosition /*position*/) {
  // The one size and place the game asks for: the smart banner at the bottom.
  return std::make_unique<SimBanner>(core_, unitId);
}

std::unique_ptr<InterstitialAd> SimulatedSdk::CreateInterstitial(const std::string& unitId) {
  return std::make_unique<SimInterstitial>(core_, unitId);
}

std::unique_ptr<RewardedAd> SimulatedSdk::CreateRewardedAd(const std::string& unitId) {
  return std::make_unique<SimRewarded>(core_, unitId);
}

// The destructor calls this too, so a second call returns at once. The worker is stopped before
// the queue is cleared; in the other order, a handler still running could post work after the
// clearing.
void SimulatedSdk::Shutdown() {
  if (core_->stopped) return;
  core_->stopped = true;
  core_->network.Stop();
  // Posted work would find the game gone: drop it.
  core_->queue.Clear();
  core_->overlay.Clear();
  // The scene that was current at the start is still the one (there is one for the whole run)
  // unless it has been replaced: a replaced scene's sources went with it.
  if (scene_ && scene_ == eng::Scene::Current()) scene_->RemovePlatformSource(platformSource_);
  scene_ = nullptr;
}

void SimulatedSdk::Dump(nlohmann::json& out) const {
  core_->overlay.Dump(out);
  const NetworkSettings settings = core_->network.Settings();
  out["network"] = FormatNetworkSettings(settings);
  out["networkTime"] = core_->network.Now();
  // A load's answer can count here twice in turn: as a network job until it is due, then as posted
  // work until the main loop runs it.
  out["pending"] = core_->network.PendingCount() + core_->queue.Pending();
}

}  // namespace ads
