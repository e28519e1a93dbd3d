/*
 * Declares the game's command-line options to the engine's parser and turns the parsed strings
 * into a GameOptions. A spec pairs a flag with its usage text and a check that accepts a value or
 * writes the refusal into fault. From reports no errors, so it relies on those checks having run
 * first. The result lives in one object for the whole program, which SetLaunchGameOptions
 * overwrites and LaunchGameOptions hands out by reference.
 */
#include "app/GameOptions.h"

#include <charconv>

namespace {

// A notch taller than this is a typo (the engine's largest window side).
constexpr int kMaxNotch = 16384;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The number must fill the whole text: "40px" stops from_chars early and is refused, as are an
// empty text, a leading blank and 16385. out is written only on success, so a refused text leaves
// the caller's value as it was.
bool ParseNotch(std::string_view text, int& out) {
  int value = 0;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(text.data(), last, value);
  if (text.empty() || ec != std::errc() || end != last || value < 0 || value > kMaxNotch) return false;
  out = value;
  return true;
}

GameOptions g_launch;

}  // namespace

std::vector<eng::OptionSpec> GameOptions::Specs() {
  return {
      {"--server", "URL", "the game server's base URL (default: the local development server)",
       [](std::string_view value, std::string& fault) {
         if ((value.starts_with("http://") || value.starts_with("https://")) &&
             value.find_first_of(" \t\r\n") == std::string_view::npos)
           return true;
         fault = Quoted(value) + " is not an http:// or https:// URL";
         return false;
       }},
      {"--notch", "N", "the notch height a simulated phone reports (default 0)",
       [](std::string_view value, std::string& fault) {
         // Parsed only to judge the text; the height is dropped here and From parses the same
         // string again.
         int height = 0;
         if (ParseNotch(value, height)) return true;
         fault = Quoted(value) + " is not a whole number of UI units from 0 to " + std::to_string(kMaxNotch);
         return false;
       }},
      // The ads code checks the settings themselves, once the command line is read.
      {"--ads", "SETTINGS",
       "the simulated ad network: latency=SECONDS,fill=SHARE,showfail=SHARE,\n"
       "seed=N,sync=0|1 (default: every load filled after about a second)",
       [](std::string_view, std::string&) { return true; }},
      {"--solver", "MODE",
       "worker, or sync: the frame waits for the hint's and the dead end's answers\n"
       "(for scripts whose pictures must come out the same; default: worker)",
       [](std::string_view value, std::string& fault) {
         if (value == "worker" || value == "sync") return true;
         fault = Quoted(value) + " is not worker or sync";
         return false;
       }},
  };
}

GameOptions GameOptions::From(const eng::Options& options) {
  GameOptions out;
  if (auto it = options.gameOptions.find("--server"); it != options.gameOptions.end())
    out.server = it->second;
  if (auto it = options.gameOptions.find("--notch"); it != options.gameOptions.end())
    ParseNotch(it->second, out.notch);
  if (auto it = options.gameOptions.find("--ads"); it != options.gameOptions.end()) out.ads = it->second;
  // "worker" yields false, the same as leaving the option out.
  if (auto it = options.gameOptions.find("--solver"); it != options.gameOptions.end())
    out.solverSync = it->second == "sync";
  return out;
}

const GameOptions& LaunchGameOptions() { return g_launch; }
// Copies into the object that earlier callers of LaunchGameOptions may still refer to, so they see
// the new values too.
void SetLaunchGameOptions(const GameOptions& options) { g_launch = options; }
