#pragma once
#include <functional>
#include <string>

namespace eng {

struct Options;

struct AppConfig {
  std::string mainScene = "Scenes/Main";
  // Runs once the scene exists and before the main scene is loaded.
  std::function<void()> beforeScene;
  // Checks what the game reads of the options (false with a message ends the run with
  // code 2, as a bad command line).
  std::function<bool(const Options&, std::string& error)> checkOptions;
};

// Parses the command line, opens the window or the headless offscreen renderer, installs
// the key-value store "prefs.db" in the data folder, loads the main scene, runs the frame
// loop (input → Scene::Frame → draw → present) and handles --frames, --screenshot and
// --script. Returns the exit code: 0 after a clean quit, 1 when start-up failed, 2 for a
// bad command line.
int RunApplication(int argc, char** argv, const AppConfig& config);

}  // namespace eng
