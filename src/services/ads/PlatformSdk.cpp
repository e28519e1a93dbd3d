/*
 * Builds the desktop's simulated SDK from the current settings; the caller owns it.
 */
#include "services/ads/PlatformSdk.h"

#include "services/ads/AdSettings.h"
#include "services/ads/SimulatedSdk.h"

namespace ads {

std::unique_ptr<AdsSdk> CreatePlatformSdk() {
  return std::make_unique<SimulatedSdk>(DesktopNetworkSettings());
}

}  // namespace ads
