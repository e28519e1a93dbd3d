#pragma once
#include <string>
#include <vector>

#include "engine/core/Options.h"

// The game's own command-line options, added to the engine's: the server, the simulated
// phone's notch, the simulated ad network and the solver's pace.
struct GameOptions {
  // The game server's base URL (http:// or https://); empty keeps the configured one.
  std::string server;
  // The notch height a simulated phone reports, in UI units.
  int notch = 0;
  // The simulated ads SDK's settings, as written (services/ads reads them).
  std::string ads;
  // The frame waits for the solver's worker instead of asking again on a later frame, so that
  // a script's answers land on the same frame every run (pictures, tests of the binary).
  bool solverSync = false;

  // "--server", "--notch", "--ads" and "--solver" for the engine's parser and its usage text.
  static std::vector<eng::OptionSpec> Specs();
  // What a parsed command line gave them (checked by the parser), over the defaults.
  static GameOptions From(const eng::Options& options);
};

// The options the game was started with; the defaults before start-up.
const GameOptions& LaunchGameOptions();
void SetLaunchGameOptions(const GameOptions& options);
