#include "engine/render/RendererChoice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace eng {
namespace {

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

}  // namespace

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  const std::string name = Lower(glRenderer);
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

bool ChooseSoftwareRenderer(RendererMode mode, std::string_view glRenderer) {
  if (mode != RendererMode::Auto) return mode == RendererMode::Software;
  return IsSoftwareRasteriser(glRenderer);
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

}  // namespace eng
