#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng::test {

// What the headless game draws with: SDL's software renderer into a surface of its own,
// pictures blended straight into it, the font library up. Made before a scene whose pictures
// it draws (they load through its cache) and dropped after it.
class HeadlessCanvas {
 public:
  explicit HeadlessCanvas(std::uint32_t format, int width = 540, int height = 960) {
    TTF_Init();
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
    if (sdl) renderer = std::make_unique<eng::Renderer>(sdl, surface);
  }
  ~HeadlessCanvas() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    TTF_Quit();
  }
  HeadlessCanvas(const HeadlessCanvas&) = delete;
  HeadlessCanvas& operator=(const HeadlessCanvas&) = delete;

  bool Ready() const { return renderer != nullptr; }
  // Every byte of the surface, rows and their padding.
  std::vector<Uint8> Bytes() const {
    const auto* p = static_cast<const Uint8*>(surface->pixels);
    return {p, p + static_cast<size_t>(surface->pitch) * surface->h};
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<eng::Renderer> renderer;
};

}  // namespace eng::test
