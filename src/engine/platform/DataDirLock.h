#pragma once

#include <string>

namespace eng {

// Whose lock it is: the game's name for the message, the file's name inside the data folder.
struct DataDirLockName {
  std::string game;
  std::string file;
};

// Takes the data folder for this process: an advisory lock on `name.file` inside it,
// held until the process ends, so that two games on one folder cannot write over each
// other's progress. False with the reason in `error` when another process holds it. The
// system lets go of the lock of a process that has ended, so a file left by a crash blocks
// nothing. Taking it again in the same process succeeds.
bool LockDataDir(const std::string& dataDir, const DataDirLockName& name, std::string& error);

}  // namespace eng
