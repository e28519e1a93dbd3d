/*
 * Keeps two processes off one data folder with a flock on a file inside it; the Windows build
 * takes no lock and reports success.
 */
#include "engine/platform/DataDirLock.h"

#include <map>

#if defined(_WIN32)
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace eng {

#if defined(_WIN32)
bool LockDataDir(const std::string&, const DataDirLockName&, std::string&) { return true; }
#else
bool LockDataDir(const std::string& dataDir, const DataDirLockName& name, std::string& error) {
  // The descriptors stay open for the life of the process: closing one would let go.
  static std::map<std::string, int> held;
  const std::string path = dataDir + "/" + name.file;
  // A second open would get its own file description, and its flock would conflict with the one
  // already held, even within this process.
  if (held.contains(path)) return true;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot open the lock file \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may change errno.
    const int why = errno;
    close(fd);
    error = why == EWOULDBLOCK
                ? "another " + name.game + " is already running on the data folder \"" + dataDir +
                      "\"; this one stops so that neither overwrites the other's progress"
                : "cannot lock \"" + path + "\": " + std::strerror(why);
    return false;
  }
  held[path] = fd;
  return true;
}
#endif

}  // namespace eng
