/*
 * Settles which folder holds the game's data and makes sure it exists. ResolveDataDir takes the
 * override when there is one and otherwise asks SDL; both ways strip trailing separators and pass
 * through EnsureFolder, and outDir is written only once the folder is known to be there.
 */
#include "engine/platform/DataDir.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace eng {
namespace {

// The last character stays, so "/" remains the root instead of becoming empty, while "/data//"
// becomes "/data".
std::string WithoutTrailingSeparator(std::string dir) {
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

bool EnsureFolder(const std::string& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // create_directories reports an existing non-folder inconsistently across
  // library versions, so the result is judged by what is there afterwards.
  std::error_code statEc;
  if (std::filesystem::is_directory(dir, statEc)) return true;
  if (std::filesystem::exists(dir, statEc)) {
    error = "data folder \"" + dir + "\" exists but is not a folder";
  } else {
    // ec may hold no error even though no folder is there, hence the fallback text.
    error =
        "cannot create data folder \"" + dir + "\": " + (ec ? ec.message() : std::string("unknown reason"));
  }
  return false;
}

}  // namespace

bool ResolveDataDir(const std::string& overrideDir, const PrefFolderName& pref, std::string& outDir,
                    std::string& error) {
  if (!overrideDir.empty()) {
    std::string dir = WithoutTrailingSeparator(overrideDir);
    if (!EnsureFolder(dir, error)) return false;
    outDir = dir;
    return true;
  }
  if (pref.application.empty()) {
    error = "no per-user data folder is named for this game (use --data-dir DIR)";
    return false;
  }
  // SDL_GetPrefPath needs no SDL_Init and creates the folder itself.
  char* prefPath = SDL_GetPrefPath(pref.organisation.c_str(), pref.application.c_str());
  if (prefPath == nullptr) {
    error = std::string("cannot find the per-user data folder (use --data-dir DIR): ") + SDL_GetError();
    return false;
  }
  std::string dir = WithoutTrailingSeparator(prefPath);
  // SDL allocated this string, so SDL_free releases it, after dir has taken its copy.
  SDL_free(prefPath);
  if (!EnsureFolder(dir, error)) return false;
  outDir = dir;
  return true;
}

std::string PrefsFilePath(const std::string& dataDir) {
  return (std::filesystem::path(dataDir) / PREFS_FILE_NAME).string();
}

}  // namespace eng
