// Runs one command and prints what it cost, for scripts/bench.sh:
//   cupful_measure [--own-peak] COMMAND [ARGS...]
// prints "wall_us cpu_us peak_kib exit_code" on one line: the wall time from the spawn to
// the end, user plus system time and the peak resident memory of the process. The
// command's own output goes to /dev/null. The kernel gives the peak of the process or of
// any child it waited for, whichever is larger (and the CPU of both); --own-peak reads the
// process's own high-water mark instead, every 2 ms while it runs, so a short-lived helper
// child (the game's GL probe) does not stand in for the game's memory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

// VmHWM of /proc/PID/status in KiB; -1 when it cannot be read (the process has ended).
long OwnPeak(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool ownPeak = argc > 1 && std::strcmp(argv[1], "--own-peak") == 0;
  if (ownPeak) {
    --argc;
    ++argv;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: cupful_measure [--own-peak] COMMAND [ARGS...]\n");
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[1], &actions, nullptr, argv + 1, environ) != 0) {
    std::perror("cupful_measure: spawn");
    return 1;
  }
  long peak = -1;
  if (ownPeak) {
    // Until it has ended (not yet reaped): its status file goes with its memory.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0) {
      if (const long now = OwnPeak(pid); now > peak) peak = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) {
    std::perror("cupful_measure: wait");
    return 1;
  }
  const auto wall =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  const long long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
                        usage.ru_stime.tv_usec;
  std::printf("%lld %lld %ld %d\n", static_cast<long long>(wall.count()), cpu,
              peak >= 0 ? peak : usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128);
  posix_spawn_file_actions_destroy(&actions);
  return 0;
}
