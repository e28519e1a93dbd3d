#include <cstdio>
#include <string>
#include <string_view>

#include "engine/app/Application.h"
#include "engine/core/Options.h"
#include "app/Common.h"
#include "services/ads/AdSettings.h"

int main(int argc, char** argv) {
  // Answered before anything starts: no window, no data folder.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--version") {
      std::printf("cupful %s\n", CUPFUL_VERSION);
      return 0;
    }
#ifdef CUPFUL_DEBUG_BINARY
  // The testers' build: the debug panel and the ad network's test units, set before any
  // manager reads the flag.
  Common::isDebug = true;
#endif
  eng::AppConfig config;
  config.checkOptions = [](const eng::Options& options, std::string& error) {
    if (ads::ApplyLaunchAdsSettings(options.ads, options.headless, error)) return true;
    error = "--ads: " + error;
    return false;
  };
  return eng::RunApplication(argc, argv, config);
}
