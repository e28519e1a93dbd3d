#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The values that pass between the game and an ads SDK. A phone build puts the vendor's SDK
// behind the interface in AdsSdk.h; the desktop build simulates an ad network.
namespace ads {

enum class TagForChildDirectedTreatment { Unspecified, ChildDirected, NotChildDirected };

// Applies to every request made after it is set.
struct RequestConfiguration {
  TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
  std::vector<std::string> testDeviceIds;
};

// What one load asks for. The game passes no keywords and no extras, so it carries nothing.
struct AdRequest {};

// Handed to the initialisation handler; the game does not look at it.
struct InitializationStatus {
  bool complete = true;
};

// Full screen width, a height the SDK chooses for the device.
enum class AdSize { SmartBanner };
enum class AdPosition { Bottom };

enum class AdFormat { Banner, Interstitial, Rewarded };

enum class AdEvent { Loaded, FailedToLoad, Opening, Closed, FailedToShow, UserEarnedReward };

struct AdEventArgs {
  AdEventArgs() = default;
  AdEventArgs(AdEvent kind, std::string text = {})  // NOLINT: an event reads as its args
      : event(kind), message(std::move(text)) {}

  AdEvent event = AdEvent::Loaded;
  // The load or show error's text; empty when the event carries none.
  std::string message;
  // For *user earned reward*: what the ad unit grants (the game decides its own reward).
  std::string rewardType;
  double rewardAmount = 0.0;
};

// Called once per event of the object it listens to, on whichever thread the SDK delivers
// its events: never assume the main loop.
using AdEventHandler = std::function<void(const AdEventArgs&)>;

}  // namespace ads
