#pragma once

#include <string>

#include "engine/core/Platform.h"

namespace eng {

// The command line of the game binary.
struct Options {
  bool headless = false;
  // Frames to run before quitting; -1 runs until the window closes.
  int frames = -1;
  std::string screenshot;
  // A script file for the automation mode, or "-" for standard input.
  std::string script;
  int width = 540;
  int height = 960;
  PlatformKind platform = HostPlatform();
  std::string dataDir;
  // An extra resource root, searched before the built-in ones.
  std::string resourcesDir;
  // The game server's base URL (http:// or https://); empty keeps the configured one.
  std::string server;
  // The notch height a simulated phone reports, in UI units.
  int notch = 0;
  bool help = false;
  // Draws every frame, also those that look like the last one (for measuring the drawing).
  bool redrawAll = false;
  // The ads SDK's settings, passed on as written (the game reads them).
  std::string ads;
};

// Accepts "--name value" and "--name=value". On failure returns false with a
// message naming the option and the fault, and leaves `out` unchanged; it
// never exits or throws, so main decides what to print and how to stop.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);
std::string OptionsUsage();

// The options the running application was started with (the data folder resolved), for
// the game's settings; the defaults before start-up.
const Options& LaunchOptions();
void SetLaunchOptions(const Options& options);

}  // namespace eng
