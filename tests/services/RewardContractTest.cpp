/*
 * Runs the real ad manager on a fake SDK whose ads count calls and pass raised events straight to
 * their handlers. SetUp installs the factory before the scene starts, because the manager obtains
 * its SDK during start-up. StartReady then finishes the initialisation and loads the rewarded
 * video by hand, draining the queue after each step. The test shows the video, raises its events
 * back to back, and looks at the answers both before and after a drain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "AdsEnv.h"
#include "services/ads/MainThreadQueue.h"

// The rewarded-video callback contract, whatever order the SDK's events come in, checked
// against a fake SDK whose events the test raises one by one.
namespace {

using ads::AdEvent;

// Declared ahead because FakeAd keeps a reference to it. FakeAd's constructor and destructor use
// its members, so they are defined after the full class.
class FakeSdk;

// Shared part of the three fakes. The SDK's ad types don't have the same methods to override, so
// the flag, show and destroy helpers carry other names and each fake forwards to those it needs.
template <class Base>
class FakeAd : public Base {
 public:
  FakeAd(FakeSdk& sdk, ads::AdFormat format, std::string unitId);
  ~FakeAd() override;
  uint64_t Id() const override { return id_; }
  const std::string& UnitId() const override { return unitId_; }
  void Listen(AdEvent event, ads::AdEventHandler handler) override {
    handlers_.emplace_back(event, std::move(handler));
  }
  // Only counts. The ad becomes loaded when the test raises Loaded, not by being asked to load.
  void LoadAd(const ads::AdRequest&) override { ++loads; }
  // Calls the handlers at once on the caller's thread, in the order they were added. The flag is
  // set first, so a handler that asks IsLoaded already gets true. A handler must not add listeners
  // to this ad or destroy it meanwhile, since the loop is walking its list.
  void Raise(AdEvent event) {
    if (event == AdEvent::Loaded) loaded = true;
    for (auto& [e, h] : handlers_)
      if (e == event) h(ads::AdEventArgs(event));
  }
  bool IsLoadedFlag() const { return loaded; }
  void ShowIt() { ++shows; }
  void DestroyIt() { destroyed = true; }

  ads::AdFormat format;
  bool loaded = false;
  bool destroyed = false;
  int loads = 0;
  int shows = 0;

 private:
  FakeSdk& sdk_;
  uint64_t id_;
  std::string unitId_;
  std::vector<std::pair<AdEvent, ads::AdEventHandler>> handlers_;
};

struct FakeBanner final : FakeAd<ads::BannerView> {
  using FakeAd::FakeAd;
  void Destroy() override { DestroyIt(); }
};
struct FakeInterstitial final : FakeAd<ads::InterstitialAd> {
  using FakeAd::FakeAd;
  bool IsLoaded() const override { return IsLoadedFlag(); }
  void Show() override { ShowIt(); }
  void Destroy() override { DestroyIt(); }
};
struct FakeRewarded final : FakeAd<ads::RewardedAd> {
  using FakeAd::FakeAd;
  bool IsLoaded() const override { return IsLoadedFlag(); }
  void Show() override { ShowIt(); }
};

class FakeSdk final : public ads::AdsSdk {
 public:
  void SetiOSAppPauseOnBackground(bool) override {}
  void SetRequestConfiguration(const ads::RequestConfiguration&) override {}
  // Keeps the completion instead of calling it, so the test decides when initialisation ends.
  void Initialize(std::function<void(const ads::InitializationStatus&)> onComplete) override {
    init = std::move(onComplete);
  }
  void RunOnNextUpdate(std::function<void()> action) override { queue.Post(std::move(action)); }
  std::unique_ptr<ads::BannerView> CreateBanner(const std::string& unit, ads::AdSize,
                                                ads::AdPosition) override {
    return std::make_unique<FakeBanner>(*this, ads::AdFormat::Banner, unit);
  }
  std::unique_ptr<ads::InterstitialAd> CreateInterstitial(const std::string& unit) override {
    return std::make_unique<FakeInterstitial>(*this, ads::AdFormat::Interstitial, unit);
  }
  // Remembers the newest rewarded video without owning it; the caller holds the unique_ptr.
  std::unique_ptr<ads::RewardedAd> CreateRewardedAd(const std::string& unit) override {
    auto ad = std::make_unique<FakeRewarded>(*this, ads::AdFormat::Rewarded, unit);
    rewarded = ad.get();
    return ad;
  }
  void Shutdown() override {}

  std::function<void(const ads::InitializationStatus&)> init;
  ads::MainThreadQueue queue;
  FakeRewarded* rewarded = nullptr;
  uint64_t nextId = 1000;
};

template <class Base>
FakeAd<Base>::FakeAd(FakeSdk& sdk, ads::AdFormat adFormat, std::string unitId)
    : format(adFormat), sdk_(sdk), id_(sdk.nextId++), unitId_(std::move(unitId)) {}

template <class Base>
FakeAd<Base>::~FakeAd() {
  // Clears the pointer only if it still means this ad, so the death of an old video leaves a newer
  // one in place. The comparison goes through void* because for banners and interstitials the two
  // types are unrelated. The SDK must outlive its ads.
  if (sdk_.rewarded == static_cast<void*>(this)) sdk_.rewarded = nullptr;
}

class RewardContractTest : public AdsEnv {
 protected:
  void SetUp() override {
    AdsEnv::SetUp();
    // The factory's caller owns the SDK; fake only points at it and is replaced whenever the
    // factory runs. The lambda captures the fixture, and the base TearDown removes it.
    AdManager::sdkFactory = [this] {
      auto sdk = std::make_unique<FakeSdk>();
      fake = sdk.get();
      return sdk;
    };
  }
  // Started, initialised, with a loaded rewarded video.
  void StartReady() {
    Start();
    ASSERT_NE(fake, nullptr);
    fake->init(ads::InitializationStatus{});
    // Runs what the manager put off to the main loop; the rewarded video is expected to exist only
    // after this.
    fake->queue.Drain();
    ASSERT_NE(fake->rewarded, nullptr);
    fake->rewarded->Raise(AdEvent::Loaded);
    fake->queue.Drain();
    ASSERT_EQ(ads->rewardedState, AdManager::AdState::Loaded);
  }

  FakeSdk* fake = nullptr;
};

TEST_F(RewardContractTest, EachCallbackIsDecidedOnceWhateverOrderTheEventsComeIn) {
  struct Case {
    const char* label;
    std::vector<AdEvent> events;
    std::vector<bool> want;
  };
  // Each case wants exactly one answer, so comparing whole lists also catches a second one. A
  // reward counts only if it comes before the close or the failure: opening, closed, earned gives
  // {false}, while earned, earned, closed gives a single {true}.
  const Case cases[] = {
      {"earned, then closed", {AdEvent::Opening, AdEvent::UserEarnedReward, AdEvent::Closed}, {true}},
      {"closed, then earned", {AdEvent::Opening, AdEvent::Closed, AdEvent::UserEarnedReward}, {false}},
      {"closed only", {AdEvent::Opening, AdEvent::Closed}, {false}},
      {"failed to show, then earned", {AdEvent::FailedToShow, AdEvent::UserEarnedReward}, {false}},
      {"earned twice", {AdEvent::UserEarnedReward, AdEvent::UserEarnedReward, AdEvent::Closed}, {true}},
  };
  for (const Case& c : cases) {
    StartReady();
    Answers answers;
    ads->ShowRewardedAd(answers.Callback());
    // Kept because handling an event may make the manager replace the video. The loop below
    // compares against it and stops raising once this video is no longer the current one.
    FakeRewarded* shown = fake->rewarded;
    ASSERT_EQ(shown->shows, 1) << c.label;
    // All of the video's events arrive before the main loop runs again.
    for (AdEvent e : c.events)
      if (fake->rewarded == shown) shown->Raise(e);
    EXPECT_TRUE(answers.got.empty()) << c.label << ": decided off the main loop";
    fake->queue.Drain();
    EXPECT_EQ(answers.got, c.want) << c.label;
    // Ends the scene so that the next case starts with a new manager and a new fake.
    Stop();
  }
}

}  // namespace
