#pragma once
#include <string>
#include <string_view>

#include "services/ads/NetworkSettings.h"

namespace ads {

// The ad unit of each format.
struct AdUnitIds {
  std::string banner;
  std::string interstitial;
  std::string rewarded;
};

// The ad network's published test units, used in debug builds.
const AdUnitIds& TestAdUnits();
// This game's own units, build settings (CUPFUL_AD_UNIT_BANNER, ..._INTERSTITIAL,
// ..._REWARDED).
const AdUnitIds& ProductionAdUnits();
// The hashed id of the developer's test device (32 hexadecimal digits), a build setting
// (CUPFUL_AD_TEST_DEVICE_ID).
std::string_view TestDeviceId();

// What the desktop's simulated network starts with: the defaults (every load filled after
// about a second), under the launch's `--ads` settings. Tests may change it before the ad
// manager starts.
NetworkSettings& DesktopNetworkSettings();
// Reads `--ads` of the launch over the defaults. False with a message for a bad text.
bool ApplyLaunchAdsSettings(std::string_view text, bool headless, std::string& error);

}  // namespace ads
