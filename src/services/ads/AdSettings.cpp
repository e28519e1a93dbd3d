/*
 * Supplies the ad unit ids and the one settings object the desktop's simulated network starts
 * from. Each lives in a function-local static, built on first use and shared by reference.
 * CreatePlatformSdk reads the settings when it builds the SDK, so launch settings have to be
 * applied first.
 */
#include "services/ads/AdSettings.h"

#ifndef CUPFUL_AD_UNIT_BANNER
#error "CUPFUL_AD_UNIT_BANNER is set by the build (src/CMakeLists.txt)"
#endif

namespace ads {

const AdUnitIds& TestAdUnits() {
  static const AdUnitIds units{"ca-app-pub-3940256099942544/6300978111",
                               "ca-app-pub-3940256099942544/1033173712",
                               "ca-app-pub-3940256099942544/5224354917"};
  return units;
}

const AdUnitIds& ProductionAdUnits() {
  static const AdUnitIds units{CUPFUL_AD_UNIT_BANNER, CUPFUL_AD_UNIT_INTERSTITIAL, CUPFUL_AD_UNIT_REWARDED};
  return units;
}

std::string_view TestDeviceId() { return CUPFUL_AD_TEST_DEVICE_ID; }

NetworkSettings& DesktopNetworkSettings() {
  // Runs that step a fixed time (tests, headless) want the same outcome every time; a window
  // clears this at launch.
  static NetworkSettings settings = [] {
    NetworkSettings s;
    s.sync = true;
    return s;
  }();
  return settings;
}

// Works on a copy, so a bad text leaves the shared settings as they were. The text is read over
// the headless default, so "sync=0" wins even in a headless run.
bool ApplyLaunchAdsSettings(std::string_view text, bool headless, std::string& error) {
  NetworkSettings settings = DesktopNetworkSettings();
  settings.sync = headless;
  if (!ParseNetworkSettings(text, settings, error)) return false;
  DesktopNetworkSettings() = settings;
  return true;
}

}  // namespace ads
