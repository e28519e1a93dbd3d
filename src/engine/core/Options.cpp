/*
 * Turns the command line into an Options value, builds the usage text and stores the options the
 * application was launched with. ParseOptions looks each argument up in the engine's table, then
 * in the game's list, and passes a value on to ApplyValue or ApplyGameValue, which write to a
 * working copy. The caller's Options is assigned only after the last argument has passed. Faults
 * come back as false with a message. The launch options are a plain global without a lock, so they
 * must not be set while another thread reads them.
 */
#include "engine/core/Options.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace eng {
namespace {

// Larger windows or screenshots than this are a typo, not a wish.
constexpr int MAX_SIDE = 16384;

// Succeeds only when the whole text is one number in range. For "12x" from_chars reads 12 but
// stops at the x, so `end` is not `last` and the text is refused; a number too large for int is
// refused through `ec`.
std::optional<int> ParseWhole(std::string_view text, int minValue, int maxValue) {
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, value);
  if (text.empty() || ec != std::errc() || end != last || value < minValue || value > maxValue)
    return std::nullopt;
  return value;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

enum class OptionId {
  Headless,
  Frames,
  Screenshot,
  Script,
  Size,
  Platform,
  DataDir,
  Resources,
  RedrawAll,
  FullRedraw,
  Renderer,
  Help
};

struct OptionInfo {
  std::string_view name;
  OptionId id;
  // Decides how ParseOptions treats the option: true takes the text after "=" or the next
  // argument, false refuses "--name=value".
  bool takesValue;
};

// An entry here is not enough for a new option: a flag also needs its line in ParseOptions, and a
// value its case in ApplyValue, where an unhandled one is checked as a path and then dropped. The
// usage text is written separately in OptionsUsage.
constexpr OptionInfo OPTION_TABLE[] = {
    {"--headless", OptionId::Headless, false},
    {"--frames", OptionId::Frames, true},
    {"--screenshot", OptionId::Screenshot, true},
    {"--script", OptionId::Script, true},
    {"--size", OptionId::Size, true},
    {"--platform", OptionId::Platform, true},
    {"--data-dir", OptionId::DataDir, true},
    {"--resources", OptionId::Resources, true},
    {"--help", OptionId::Help, false},
    {"-h", OptionId::Help, false},
    {"--redraw-all", OptionId::RedrawAll, false},
    {"--full-redraw", OptionId::FullRedraw, false},
    {"--renderer", OptionId::Renderer, true},
};

const OptionInfo* FindOption(std::string_view name) {
  for (const OptionInfo& info : OPTION_TABLE) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

bool ApplyValue(const OptionInfo& info, std::string_view value, Options& opts, std::string& error) {
  std::string name(info.name);
  switch (info.id) {
    case OptionId::Frames: {
      // 0 is a valid count and differs from the default of -1, which sets no limit.
      auto frames = ParseWhole(value, 0, 1'000'000'000);
      if (!frames) {
        error = name + ": " + Quoted(value) + " is not a whole number of frames (0 or more)";
        return false;
      }
      opts.frames = *frames;
      return true;
    }
    case OptionId::Size: {
      // The first x splits the text: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2"
      // for the height, which ParseWhole refuses. Without an x both sides stay empty and the same
      // error is reported.
      size_t cross = value.find_first_of("xX");
      std::optional<int> w, h;
      if (cross != std::string_view::npos) {
        w = ParseWhole(value.substr(0, cross), 1, MAX_SIDE);
        h = ParseWhole(value.substr(cross + 1), 1, MAX_SIDE);
      }
      if (!w || !h) {
        error = name + ": " + Quoted(value) + " is not a size WxH with both sides from 1 to " +
                std::to_string(MAX_SIDE) + " (for example 540x960)";
        return false;
      }
      opts.width = *w;
      opts.height = *h;
      return true;
    }
    case OptionId::Platform:
      if (!ParsePlatform(value, opts.platform)) {
        error = name + ": unknown platform " + Quoted(value) + " (expected one of " +
                std::string(PlatformNames()) + ")";
        return false;
      }
      return true;
    case OptionId::Renderer:
      if (!ParseRendererMode(value, opts.renderer)) {
        error = name + ": unknown renderer " + Quoted(value) + " (expected software, accelerated or auto)";
        return false;
      }
      return true;
    default:
      break;
  }
  // The remaining values are paths: anything but empty is accepted here, and
  // whoever opens the path reports what is wrong with it.
  if (value.empty()) {
    error = name + ": the path is empty";
    return false;
  }
  switch (info.id) {
    case OptionId::Screenshot:
      opts.screenshot = value;
      break;
    case OptionId::Script:
      opts.script = value;
      break;
    case OptionId::DataDir:
      opts.dataDir = value;
      break;
    case OptionId::Resources:
      opts.resourcesDir = value;
      break;
    default:
      break;
  }
  return true;
}

// The result points into the caller's span, so it is valid only as long as that array. With
// duplicate names the first one is used.
const OptionSpec* FindGameOption(std::string_view name, std::span<const OptionSpec> gameOptions) {
  for (const OptionSpec& spec : gameOptions)
    if (spec.name == name) return &spec;
  return nullptr;
}

bool ApplyGameValue(const OptionSpec& spec, std::string_view value, Options& opts, std::string& error) {
  std::string fault;
  // A check, when there is one, decides alone, so it may let an empty value through.
  if (spec.check ? !spec.check(value, fault) : value.empty()) {
    error = spec.name + ": " + (fault.empty() ? "the value is empty" : fault);
    return false;
  }
  // An option given twice keeps its last value.
  opts.gameOptions.insert_or_assign(spec.name, std::string(value));
  return true;
}

// "  --name VALUE" padded to the help column, then the help; continued lines start there.
std::string UsageLine(std::string_view left, std::string_view help) {
  // Matches the column of the hand-aligned lines in OptionsUsage. "  --server URL" is 14
  // characters long and gets 9 spaces; a left part of 23 or more gets a single space.
  constexpr size_t kHelpColumn = 23;
  std::string line = "  " + std::string(left);
  line.append(line.size() < kHelpColumn ? kHelpColumn - line.size() : 1, ' ');
  for (char c : help) {
    line += c;
    if (c == '\n') line.append(kHelpColumn, ' ');
  }
  return line + "\n";
}

}  // namespace

bool ParseRendererMode(std::string_view text, RendererMode& out) {
  // Comparing with RendererModeName keeps the spellings in one place. A new mode must be added to
  // this list as well, or its name is not recognised.
  for (RendererMode mode : {RendererMode::Auto, RendererMode::Software, RendererMode::Accelerated}) {
    if (text == RendererModeName(mode)) {
      out = mode;
      return true;
    }
  }
  return false;
}

std::string_view RendererModeName(RendererMode mode) {
  switch (mode) {
    case RendererMode::Software:
      return "software";
    case RendererMode::Accelerated:
      return "accelerated";
    case RendererMode::Auto:
      break;
  }
  return "auto";
}

bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error,
                  std::span<const OptionSpec> gameOptions) {
  // Starting from the caller's values lets options that are not given keep what was set before the
  // call.
  Options opts = out;
  for (int i = 1; i < argc; ++i) {
    if (argv == nullptr || argv[i] == nullptr) {
      error = "argument " + std::to_string(i) + " is missing";
      return false;
    }
    std::string_view arg = argv[i];
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    size_t eq = arg.find('=');
    // Only the first "=" splits, so "--data-dir=a=b" has the value "a=b". "--data-dir=" has an
    // empty inline value, which still counts as given and does not take the next argument.
    if (arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    const OptionInfo* info = FindOption(name);
    // The engine's names come first, so a game option with the same name is never reached.
    const OptionSpec* spec = info ? nullptr : FindGameOption(name, gameOptions);
    if (info == nullptr && spec == nullptr) {
      // A lone "-" is reported as a stray argument, not as an unknown option.
      if (arg.size() > 1 && arg.starts_with("-")) {
        error = "unknown option " + Quoted(name) + " (see --help)";
      } else {
        error = "unexpected argument " + Quoted(arg) + " (options begin with --; see --help)";
      }
      return false;
    }
    // From here on exactly one of `info` and `spec` is set, which the choices between them below
    // rely on.
    const std::string optionName(info ? info->name : spec->name);
    if (info && !info->takesValue) {
      if (inlineValue) {
        error = std::string(info->name) + " takes no value, got " + Quoted(*inlineValue);
        return false;
      }
      if (info->id == OptionId::Headless) opts.headless = true;
      if (info->id == OptionId::RedrawAll) opts.redrawAll = true;
      if (info->id == OptionId::FullRedraw) opts.fullRedraw = true;
      // Help does not end the parsing; a faulty argument after it still fails the call.
      if (info->id == OptionId::Help) opts.help = true;
      continue;
    }
    std::string_view value;
    if (inlineValue) {
      value = *inlineValue;
    } else {
      // A following option means the value was forgotten; "-" alone is the
      // script's standard input and stays a value.
      std::string_view next = (i + 1 < argc && argv[i + 1] != nullptr) ? std::string_view(argv[i + 1]) : "";
      // Only a leading "--" marks a forgotten value, so "--frames -5" reaches ParseWhole and gets
      // the error about the number. A value that itself begins with "--" has to be given with "=".
      if (i + 1 >= argc || argv[i + 1] == nullptr || next.starts_with("--")) {
        error = optionName + " needs a value (see --help)";
        return false;
      }
      value = next;
      // Steps over the value, which would otherwise be parsed as an option of its own.
      ++i;
    }
    if (info ? !ApplyValue(*info, value, opts, error) : !ApplyGameValue(*spec, value, opts, error))
      return false;
  }
  out = opts;
  return true;
}

std::string OptionsUsage(std::string_view command, std::span<const OptionSpec> gameOptions) {
  std::string usage =
      "Usage: " + std::string(command) +
      " [options]\n"
      "  --headless           run without a window (offscreen rendering, no sound)\n"
      "  --frames N           quit after N frames (default: run until closed)\n"
      "  --screenshot FILE    save the last frame as a PNG picture\n"
      "  --script FILE        run automation commands from FILE, or from standard input with -\n"
      "  --size WxH           window size in pixels (default 540x960)\n"
      "  --platform NAME      the platform the game acts as: android, ios, mac or other\n"
      "                       (default: " +
      std::string(PlatformName(HostPlatform())) +
      ")\n"
      "  --data-dir DIR       folder for the stored preferences (created if missing)\n"
      "  --resources DIR      extra resource folder, searched before the built-in ones\n"
      "  --renderer MODE      software, accelerated or auto (default: software where the GPU\n"
      "                       driver draws on the CPU); also CUPFUL_RENDERER\n";
  for (const OptionSpec& spec : gameOptions) usage += UsageLine(spec.name + " " + spec.valueName, spec.help);
  return usage +
         "  --redraw-all         draw every frame, also one that looks like the last (for measuring)\n"
         "  --full-redraw        draw the whole of each frame that changed, not only what changed\n"
         "                       (for comparing and measuring); also CUPFUL_FULL_REDRAW=1\n"
         "  --help, -h           show this text\n"
         "  --version            print the version and quit\n";
}

namespace {
Options g_launchOptions;
}

// Refers to the stored object itself, so a later SetLaunchOptions changes what earlier callers
// still hold.
const Options& LaunchOptions() { return g_launchOptions; }
void SetLaunchOptions(const Options& options) { g_launchOptions = options; }

}  // namespace eng
