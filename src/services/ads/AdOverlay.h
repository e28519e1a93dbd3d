#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Object.h"
#include "services/ads/SimulatedNetwork.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

namespace ads {

// What the simulated SDK draws, with the engine, on a layer of its own above every other
// layer ("adLayer", the last child of the canvas): banners at the bottom, and one
// interstitial or rewarded video at a time covering the whole screen and taking every tap.
// Main thread only.
class AdOverlay {
 public:
  static constexpr const char* kLayerName = "adLayer";
  static constexpr const char* kBannerTemplate = "Prefabs/ads/Banner";
  static constexpr const char* kInterstitialTemplate = "Prefabs/ads/Interstitial";
  static constexpr const char* kRewardedTemplate = "Prefabs/ads/Rewarded";
  // The smart banner's height in canvas units.
  static constexpr float kPhoneBannerHeight = 50.0f;
  static constexpr float kPadBannerHeight = 90.0f;
  // How long a rewarded video runs before its reward is due.
  static constexpr float kRewardSeconds = 5.0f;

  explicit AdOverlay(SimulatedNetwork& network);
  ~AdOverlay();
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  // A banner's view, hidden until its state says loaded.
  void AddBanner(const std::shared_ptr<SimAdState>& state);
  void RemoveBanner(uint64_t id);

  bool FullScreenShown() const { return fullScreen_.has_value(); }
  // Puts the ad on screen and raises *opening*.
  void ShowFullScreen(const std::shared_ptr<SimAdState>& state);
  // The player's close: the ad leaves and *closed* is raised.
  void CloseFullScreen();
  // Takes the ad off the screen without a word (the game destroyed it).
  void RemoveFullScreen(uint64_t id);
  // Removes every node; nothing is raised.
  void Clear();

  // Banners follow their load state and the screen's shape; the video counts down; the
  // layer stays on top.
  void Update(float realSeconds);
  void Dump(nlohmann::json& out) const;

 private:
  struct BannerEntry {
    std::shared_ptr<SimAdState> state;
    eng::Ref<eng::Node> node;
  };
  struct FullScreen {
    std::shared_ptr<SimAdState> state;
    eng::Ref<eng::Node> node;
    eng::Ref<eng::Text> countdown;
    eng::Ref<eng::Node> progress;  // the bar's fill, grown from its left end
    float remaining = kRewardSeconds;
    int shownSeconds = -1;
    bool earned = false;
  };

  eng::Node* Layer();
  eng::Node* BuildFullScreen(AdFormat format);
  void UpdateCountdown(FullScreen& screen, float realSeconds);

  SimulatedNetwork& network_;
  eng::Ref<eng::Node> layer_;
  std::vector<BannerEntry> banners_;
  std::optional<FullScreen> fullScreen_;
  // Button handlers hold this weakly: a tap after the overlay is gone does nothing.
  std::shared_ptr<AdOverlay*> self_;
};

}  // namespace ads
