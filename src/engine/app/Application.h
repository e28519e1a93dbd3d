#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Options.h"

namespace eng {

// What the game tells the engine about itself at start, as raylib's InitWindow(w, h, title)
// takes the title from its caller: the engine names no game of its own.
struct AppSettings {
  // The window's title: the game's name.
  std::string title;
  // The command's name: before its error lines and in the usage line.
  std::string command;
  // The per-user data folder SDL keeps for <organisation>/<dataFolder>, unless --data-dir.
  std::string organisation;
  std::string dataFolder;
  // An installed game's resources: <prefix>/share/<resourceFolder>/resources.
  std::string resourceFolder;
  // The game's own command-line options; their values land in Options::gameOptions.
  std::vector<OptionSpec> options;
  std::string mainScene = "Scenes/Main";
  // Runs once the scene exists and before the main scene is loaded.
  std::function<void()> beforeScene;
  // Checks what the game reads of the options (false with a message ends the run with
  // code 2, as a bad command line).
  std::function<bool(const Options&, std::string& error)> checkOptions;
};

// Parses the command line, opens the window or the headless offscreen renderer, installs
// the key-value store "prefs.db" in the data folder, loads the main scene, runs the frame
// loop (FrameLoop.h) and handles --frames, --screenshot and --script. Returns the exit code:
// 0 after a clean quit, 1 when start-up failed, 2 for a bad command line.
int RunApplication(int argc, char** argv, const AppSettings& settings);

}  // namespace eng
