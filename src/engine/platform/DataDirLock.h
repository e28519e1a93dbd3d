#pragma once

#include <string>

namespace eng {

// The lock file inside the data folder.
inline constexpr const char* DATA_DIR_LOCK_FILE = "cupful.lock";

// Takes the data folder for this process: an advisory lock on DATA_DIR_LOCK_FILE inside it,
// held until the process ends, so that two games on one folder cannot write over each
// other's progress. False with the reason in `error` when another process holds it. The
// system lets go of the lock of a process that has ended, so a file left by a crash blocks
// nothing. Taking it again in the same process succeeds.
bool LockDataDir(const std::string& dataDir, std::string& error);

}  // namespace eng
