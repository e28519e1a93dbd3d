#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ShellRun.h"
#include "TempDir.h"

extern char** environ;

// The real game binary in a real window, on a private X server (Xvfb) with no GPU: Mesa's
// llvmpipe is what OpenGL there is, as on the machines the window benchmarks run on.
namespace {

namespace fs = std::filesystem;
using eng::test::ReadFile;
using eng::test::ShellQuote;
using Clock = std::chrono::steady_clock;

// Polls `done` every 20 ms for at most `limit`; a bound on a wait, not a measure of speed.
template <class F>
bool WaitFor(F done, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

pid_t ReadPid(const fs::path& file) {
  pid_t pid = 0;
  std::ifstream(file) >> pid;
  return pid;
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null") != 0)
      GTEST_FAIL() << "Xvfb is missing: scripts/deps.sh test";
    const std::string cmd = "Xvfb -displayfd 3 -nolisten tcp -screen 0 800x1000x24 3>" +
                            ShellQuote((dir / "display").string()) + " >/dev/null 2>&1 & echo $! >" +
                            ShellQuote((dir / "xvfb.pid").string());
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    xvfb = ReadPid(dir / "xvfb.pid");
    ASSERT_TRUE(WaitFor([&] { return !ReadFile(dir / "display").empty(); })) << "Xvfb did not start";
    display = ":" + ReadFile(dir / "display");
    while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
  }
  void TearDown() override {
    if (game > 0) {
      kill(game, SIGKILL);
      waitpid(game, nullptr, 0);
    }
    if (xvfb > 0) kill(xvfb, SIGTERM);
  }

  // Starts the game windowed with `args`, as a child of the test; its log goes to log.txt.
  void StartGame(const std::string& args) {
    const std::string cmd = "exec env -u SDL_VIDEODRIVER DISPLAY=" + display +
                            " SDL_AUDIODRIVER=dummy CUPFUL_SERVER= " + ShellQuote(CUPFUL_BINARY) +
                            " --data-dir " + ShellQuote((dir / "data").string()) + " " + args +
                            " </dev/null >" + ShellQuote((dir / "log.txt").string()) + " 2>&1";
    const char* argv[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
    ASSERT_EQ(posix_spawn(&game, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  }
  std::string Log() const { return ReadFile(dir / "log.txt"); }
  // The exit code once the game has ended, -1 when it did not within the bound.
  int Ended() {
    int status = 0;
    if (!WaitFor([&] { return waitpid(game, &status, WNOHANG) == game; })) return -1;
    game = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }

  eng::test::TempDir temp;
  fs::path dir = temp.Path();
  std::string display;
  pid_t xvfb = 0;
  pid_t game = 0;
};

TEST_F(Window, OnACpuRasteriserTheWindowDrawsInSoftwareWithoutLoadingGlAndClosesWhenAsked) {
  StartGame("");
  // The board is up once the ads' banner has loaded, a while after the first frame.
  ASSERT_TRUE(WaitFor([&] { return Log().find("OnBannerLoaded") != std::string::npos; })) << Log();
  EXPECT_NE(Log().find("Renderer: software (auto, GL driver llvmpipe"), std::string::npos) << Log();
  // The GL driver was asked in a child of its own: none of it is in the game's process.
  const std::string maps = ReadFile("/proc/" + std::to_string(game) + "/maps");
  ASSERT_FALSE(maps.empty());
  for (const char* gl : {"libGLX_mesa", "swrast_dri", "libLLVM", "libGL.so", "libEGL_mesa"})
    EXPECT_EQ(maps.find(gl), std::string::npos) << gl << " is loaded";
  // An idle window asleep in its wait still hears the window manager's close at once.
  kill(game, SIGTERM);
  EXPECT_EQ(Ended(), 0) << Log();
}

// The line is written once the renderer is made; what the GL driver does after (and leaves
// behind at exit, under a leak checker) is not this test's.
TEST_F(Window, AForcedAcceleratedRendererNamesTheDriverFromTheProcessItself) {
  StartGame("--renderer accelerated");
  ASSERT_TRUE(WaitFor([&] { return Log().find("Renderer: ") != std::string::npos; })) << Log();
  EXPECT_NE(Log().find("Renderer: opengl (accelerated, GL driver llvmpipe"), std::string::npos) << Log();
}

}  // namespace
