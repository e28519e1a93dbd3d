/*
 * Picks SDL's software or accelerated renderer from the GL renderer string, read either from a
 * live SDL renderer or through a child process. GlProbe::Start spawns the child with its standard
 * output on a pipe, RunGlProbe prints one line there, and Finish parses that line and ends the
 * child. Start has to come before Finish, whose timeout counts from the spawn. A probe holds one
 * child at a time; pid_ and fd_ are -1 when there is none.
 */
#include "engine/render/RendererChoice.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace eng {
namespace {

// The lambda takes unsigned char because tolower is undefined for negative values, which bytes
// above 127 can be in a plain char.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

#ifdef _WIN32
#define CUPFUL_GLAPI __stdcall
#else
#define CUPFUL_GLAPI
#endif
using GlGetString = const unsigned char*(CUPFUL_GLAPI*)(unsigned int);
constexpr unsigned int GL_RENDERER_NAME = 0x1F01;

// A steady clock, so a change of the system time neither shortens nor stretches the probe's
// deadline.
long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The longest answer read: a GL renderer string is a line.
constexpr size_t kMaxAnswer = 1024;

}  // namespace

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  const std::string name = Lower(glRenderer);
  // Matched anywhere in the lower-cased name, as drivers add versions: "llvmpipe (LLVM 15.0.6, 256
  // bits)" contains "llvmpipe". An empty name matches nothing.
  for (std::string_view cpu :
       {"llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic", "swiftshader"})
    if (name.find(cpu) != std::string::npos) return true;
  return false;
}

RendererMode ForcedRendererMode(RendererMode option, const char* envValue, std::string& warning) {
  if (option != RendererMode::Auto || envValue == nullptr || *envValue == '\0') return option;
  RendererMode fromEnv = RendererMode::Auto;
  if (!ParseRendererMode(envValue, fromEnv)) {
    warning = std::string(RENDERER_ENV) + ": unknown renderer '" + envValue +
              "' (expected software, accelerated or auto), choosing by the driver";
    return RendererMode::Auto;
  }
  return fromEnv;
}

bool ChooseSoftwareRenderer(RendererMode mode, std::string_view glRenderer, bool known) {
  if (mode != RendererMode::Auto) return mode == RendererMode::Software;
  // An unknown driver gives software whatever the name holds; a known but empty name gives
  // accelerated.
  return !known || IsSoftwareRasteriser(glRenderer);
}

std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return {};
  // SDL's GL renderers ("opengl", "opengles2") leave their context current once made.
  if (std::string_view(info.name).find("opengl") == std::string_view::npos ||
      SDL_GL_GetCurrentContext() == nullptr)
    return {};
  auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(GL_RENDERER_NAME) : nullptr;
  return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

GlProbe::~GlProbe() { Reap(true); }

// Safe to repeat, since both members go back to -1. With kill false it blocks until the child
// exits by itself.
void GlProbe::Reap(bool kill) {
  // Closed before the wait, so a child still writing gets an error instead of blocking on a full
  // pipe.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (pid_ > 0) {
    if (kill) ::kill(pid_, SIGKILL);
    int status = 0;
    // A signal can interrupt the wait; giving up then would leave a zombie.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

bool GlProbe::Start(const std::vector<std::string>& command, std::string& error) {
  Reap(true);
  if (command.empty()) {
    error = "no command";
    return false;
  }
  int fds[2];
  // Close-on-exec keeps both pipe ends from leaking into spawned programs; the copy made on
  // descriptor 1 stays open.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Its answer on the pipe; nothing on the game's terminal, nothing read from it.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // No PATH search is made, so command[0] must be a path. The error number is returned, not left
  // in errno.
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this end open, read would never report end of file after the child
  // exits.
  close(fds[1]);
  if (failed != 0) {
    close(fds[0]);
    error = "cannot run " + command[0] + ": " + std::strerror(failed);
    return false;
  }
  pid_ = pid;
  fd_ = fds[0];
  startMs_ = NowMs();
  return true;
}

bool GlProbe::Finish(int timeoutMs, std::string& glRenderer, std::string& error) {
  if (pid_ <= 0) {
    error = "not started";
    return false;
  }
  std::string answer;
  bool ended = false, timedOut = false;
  // The first line is the answer: a child slow to tear its GL down is not waited for.
  while (!ended && answer.find('\n') == std::string::npos && answer.size() < kMaxAnswer) {
    // Worked out afresh each turn, so interrupts and partial reads don't extend the deadline: with
    // a timeout of 500, calling 200 ms after Start leaves 300.
    const long long left = startMs_ + timeoutMs - NowMs();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timedOut = ready == 0;
      break;
    }
    char buffer[256];
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0)
      ended = true;
    else
      answer.append(buffer, static_cast<size_t>(got));
  }
  // Whatever it said, the child is done with: a hung one is not waited for.
  Reap(!ended);
  if (timedOut && answer.find('\n') == std::string::npos) {
    error = "no answer within " + std::to_string(timeoutMs) + " ms";
    return false;
  }
  const size_t line = answer.find('\n');
  // "gl llvmpipe" has its newline at 11, so the name is the 8 characters from 3; a bare "gl" has
  // it at 2 and gives an empty name; "glx" is refused.
  if (line == std::string::npos || answer.compare(0, 2, "gl") != 0 || (line > 2 && answer[2] != ' ')) {
    error = answer.empty() ? "no answer" : "an answer not understood";
    return false;
  }
  glRenderer = line > 3 ? answer.substr(3, line - 3) : std::string();
  return true;
}

int RunGlProbe() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  int code = 1;
  // A bare GL context on a hidden window: the driver SDL's accelerated renderer would use,
  // without the renderer's own set-up (its shaders and textures).
  if (SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL)) {
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
      auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
      const unsigned char* name = getString ? getString(GL_RENDERER_NAME) : nullptr;
      std::printf("gl%s%s\n", name ? " " : "", name ? reinterpret_cast<const char*>(name) : "");
      // Output to a pipe is buffered in full, so without the flush the parent would wait through
      // the GL teardown for its line.
      std::fflush(stdout);
      code = 0;
      SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
  }
  SDL_Quit();
  return code;
}

}  // namespace eng
