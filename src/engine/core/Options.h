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
  bool help = false;
  // The ads SDK's settings, passed on as written (the game reads them).
  std::string ads;
};

// The options the application was started with, for the game to read; defaults when no
// application runs (tests).
const Options& LaunchOptions();
bool HasLaunchOptions();
void SetLaunchOptions(const Options& options);

// Accepts "--name value" and "--name=value". On failure returns false with a
// message naming the option and the fault, and leaves `out` unchanged; it
// never exits or throws, so main decides what to print and how to stop.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);
std::string OptionsUsage();

}  // namespace eng
