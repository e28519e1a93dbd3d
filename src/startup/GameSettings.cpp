/*
 * Fills in the engine's application settings: names, folders, the game's options and the check
 * that turns parsed options into launch settings.
 */
#include "startup/GameSettings.h"

#include "app/GameOptions.h"
#include "services/ads/AdSettings.h"

eng::AppSettings CupfulAppSettings() {
  eng::AppSettings settings;
  settings.title = "Cupful";
  settings.command = "cupful";
  settings.organisation = "Tarvo";
  settings.dataFolder = "Cupful";
  settings.resourceFolder = "cupful";
  settings.options = GameOptions::Specs();
  settings.checkOptions = [](const eng::Options& options, std::string& error) {
    const GameOptions game = GameOptions::From(options);
    SetLaunchGameOptions(game);
    if (ads::ApplyLaunchAdsSettings(game.ads, options.headless, error)) return true;
    // Puts the option's name before the reason already in error.
    error = "--ads: " + error;
    return false;
  };
  return settings;
}
