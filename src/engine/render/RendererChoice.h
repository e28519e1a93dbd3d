#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "engine/core/Options.h"

struct SDL_Renderer;

namespace eng {

// Forces the window's renderer like --renderer; the option wins over it.
inline constexpr const char* RENDERER_ENV = "CUPFUL_RENDERER";

// True for the GL renderer strings of CPU rasterisers (Mesa's llvmpipe, softpipe and swrast,
// Apple's and Windows' fallbacks): drawing through them costs far more CPU than SDL's own
// software renderer on the window surface.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// The mode the option, else the environment, asks for; Auto when neither does. A value of
// the environment that names no mode is reported in `warning` and ignored.
RendererMode ForcedRendererMode(RendererMode option, const char* envValue, std::string& warning);

// Whether to take the software renderer rather than the accelerated one: in Auto mode when
// the accelerated one turns out to draw on the CPU, or when that could not be found out
// (`known` false: the safe choice).
bool ChooseSoftwareRenderer(RendererMode mode, std::string_view glRenderer, bool known = true);

// The GL_RENDERER string of a GL-based SDL renderer ("llvmpipe (LLVM 15.0.6, 256 bits)");
// empty for other renderers or when the driver does not say.
std::string GlRendererName(SDL_Renderer* renderer);

// The program run with this as its only argument answers the probe (RunGlProbe) and exits.
inline constexpr const char* GL_PROBE_OPTION = "--probe-gl-renderer";

// Reads the GL renderer string in a short-lived child process, so that finding out what the
// accelerated renderer is never loads the GL driver (a CPU rasteriser holds some 90 MiB and
// a dozen threads) into the game's process. Started early, it runs beside the rest of the start.
class GlProbe {
 public:
  GlProbe() = default;
  GlProbe(const GlProbe&) = delete;
  GlProbe& operator=(const GlProbe&) = delete;
  // A child still running is killed and reaped.
  ~GlProbe();

  // Runs `command` (the program and its arguments), its answer read from its standard output.
  // False with `error` when it cannot be started.
  bool Start(const std::vector<std::string>& command, std::string& error);
  // Waits for the answer, at most `timeoutMs` after Start. True with the name (empty when the
  // accelerated renderer is not a GL one); false with `error` when the child failed, gave no
  // answer in time or was never started.
  bool Finish(int timeoutMs, std::string& glRenderer, std::string& error);

 private:
  void Reap(bool kill);
  pid_t pid_ = -1;
  int fd_ = -1;
  long long startMs_ = 0;
};

// The child's side: makes a GL context on a hidden window, as SDL's accelerated renderer would, and prints
// "gl NAME" (or "gl" for a renderer that is not a GL one). Returns the exit code.
int RunGlProbe();

}  // namespace eng
