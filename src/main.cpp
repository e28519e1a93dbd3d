/*
 * Starts the engine application and adds one launch check: ads settings that cannot be applied
 * refuse the start, with "--ads: " put before the error.
 */
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Options.h"
#include "services/ads/AdSettings.h"

int main(int argc, char** argv) {
  eng::AppConfig config;
  config.checkOptions = [](const eng::Options& options, std::string& error) {
    if (ads::ApplyLaunchAdsSettings(options.ads, options.headless, error)) return true;
    error = "--ads: " + error;
    return false;
  };
  return eng::RunApplication(argc, argv, config);
}
