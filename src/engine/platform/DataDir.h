#pragma once

#include <string>

namespace eng {

// The file of the key-value store inside the data folder.
inline constexpr const char* PREFS_FILE_NAME = "prefs.db";

// Whose per-user preference folder it is: SDL keeps <organisation>/<application>.
struct PrefFolderName {
  std::string organisation;
  std::string application;
};

// The folder for prefs.db: `overrideDir` when not empty (created if missing),
// else SDL's per-user preference folder named by `pref`. `outDir` has no trailing
// separator. On failure returns false with the folder and the reason in `error`.
bool ResolveDataDir(const std::string& overrideDir, const PrefFolderName& pref, std::string& outDir,
                    std::string& error);

// `dataDir` joined with PREFS_FILE_NAME.
std::string PrefsFilePath(const std::string& dataDir);

}  // namespace eng
