#pragma once
#include <string>
#include <string_view>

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

// Whether to swap the accelerated renderer for the software one: only in Auto mode, and
// only when the accelerated one turns out to draw on the CPU.
bool ChooseSoftwareRenderer(RendererMode mode, std::string_view glRenderer);

// The GL_RENDERER string of a GL-based SDL renderer ("llvmpipe (LLVM 15.0.6, 256 bits)");
// empty for other renderers or when the driver does not say.
std::string GlRendererName(SDL_Renderer* renderer);

}  // namespace eng
