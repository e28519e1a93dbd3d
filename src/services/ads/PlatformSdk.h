#pragma once
#include <memory>

#include "services/ads/AdsSdk.h"

namespace ads {

// The ads SDK of this build. A phone build answers with its adapter to the vendor's SDK;
// the desktop build answers with the simulated network (DesktopNetworkSettings).
std::unique_ptr<AdsSdk> CreatePlatformSdk();

}  // namespace ads
