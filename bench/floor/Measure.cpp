// Runs one command and prints what it cost, for scripts/bench.sh:
//   cupful_measure COMMAND [ARGS...]
// prints "wall_us cpu_us peak_kib exit_code" on one line: the wall time from the spawn to
// the end, user plus system time and the peak resident memory of the process. The
// command's own output goes to /dev/null.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cupful_measure COMMAND [ARGS...]\n");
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
  std::printf("%lld %lld %ld %d\n", static_cast<long long>(wall.count()), cpu, usage.ru_maxrss,
              WIFEXITED(status) ? WEXITSTATUS(status) : 128);
  posix_spawn_file_actions_destroy(&actions);
  return 0;
}
