#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Platform.h"

namespace eng {

// An option the game adds to the command line, with a value ("--server URL"). The engine
// parses it like its own and keeps the value, as written, in Options::gameOptions.
struct OptionSpec {
  std::string name;  // "--server"
  // What the value is called in the usage text ("URL").
  std::string valueName;
  // The usage text after the name; each "\n" starts a line under the first.
  std::string help;
  // Checks a value: false with the fault ("'x' is not a URL"); the option's name goes before
  // it. None accepts any value that is not empty.
  std::function<bool(std::string_view value, std::string& fault)> check;
};

// Which renderer the window uses: chosen by what the accelerated one turns out to be, or
// forced either way.
enum class RendererMode { Auto, Software, Accelerated };
// "auto", "software" or "accelerated".
bool ParseRendererMode(std::string_view text, RendererMode& out);
std::string_view RendererModeName(RendererMode mode);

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
  // Draws every frame, also those that look like the last one (for measuring the drawing).
  bool redrawAll = false;
  // Draws the whole of a frame that changed, not only the parts that changed.
  bool fullRedraw = false;
  RendererMode renderer = RendererMode::Auto;
  // The values of the game's own options (OptionSpec) that were given, by option name.
  std::map<std::string, std::string, std::less<>> gameOptions;
};

// Accepts "--name value" and "--name=value", the engine's options and the game's. On
// failure returns false with a message naming the option and the fault, and leaves `out`
// unchanged; it never exits or throws, so main decides what to print and how to stop.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error,
                  std::span<const OptionSpec> gameOptions = {});
// The --help text: "Usage: <command> [options]", the engine's options with the game's after
// the ones that say where things are, and the measuring and help options last.
std::string OptionsUsage(std::string_view command = "game", std::span<const OptionSpec> gameOptions = {});

// The options the running application was started with (the data folder resolved), for
// the game's settings; the defaults before start-up.
const Options& LaunchOptions();
void SetLaunchOptions(const Options& options);

}  // namespace eng
