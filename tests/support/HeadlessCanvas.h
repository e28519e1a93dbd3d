#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

// Where the headless game draws: SDL's software renderer into a 540×960 surface of the given
// format, the engine's renderer on it blending pictures straight into the surface, and the
// fonts. A fixture opens it in its set-up and closes it after its scene is gone (the scene's
// widgets hold the renderer's pictures).
class HeadlessCanvas {
 protected:
  bool Open(Uint32 format) {
    TTF_Init();
    surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, format);
    sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (sdl) renderer = std::make_unique<eng::Renderer>(sdl, surface);
    return renderer != nullptr;
  }
  void Close() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    sdl = nullptr;
    surface = nullptr;
    TTF_Quit();
  }

  // Every byte of the surface, rows and their padding.
  std::vector<Uint8> Bytes() const {
    const auto* p = static_cast<const Uint8*>(surface->pixels);
    return {p, p + static_cast<size_t>(surface->pitch) * surface->h};
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<eng::Renderer> renderer;
};
