#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace eng {

namespace {
TextureCache* g_cache = nullptr;
}

Texture::~Texture() {
  if (handle) SDL_DestroyTexture(handle);
}

TextureCache* TextureCache::Current() { return g_cache; }

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) { g_cache = this; }

TextureCache::~TextureCache() {
  // Widgets may outlive the renderer (a test tearing down in another order): free the
  // pictures now and leave them empty, so nothing touches a dead renderer later.
  for (auto& [path, tex] : textures_) {
    if (tex->handle) SDL_DestroyTexture(tex->handle);
    tex->handle = nullptr;
  }
  for (auto& weak : adopted_) {
    if (auto tex = weak.lock()) {
      if (tex->handle) SDL_DestroyTexture(tex->handle);
      tex->handle = nullptr;
    }
  }
  if (g_cache == this) g_cache = nullptr;
}

std::shared_ptr<Texture> TextureCache::Get(std::string_view path) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  auto tex = std::make_shared<Texture>();
  const std::string file = Resources::FindFile(path, {".png", ".jpg"});
  if (file.empty()) {
    Log::Warning("Picture '" + std::string(path) + "' not found");
  } else if (SDL_Surface* surface = IMG_Load(file.c_str())) {
    tex->handle = SDL_CreateTextureFromSurface(renderer_, surface);
    tex->width = surface->w;
    tex->height = surface->h;
    SDL_FreeSurface(surface);
    if (tex->handle) {
      SDL_SetTextureBlendMode(tex->handle, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(tex->handle, SDL_ScaleModeLinear);
    } else {
      Log::Warning("Picture '" + std::string(path) + "': " + SDL_GetError());
    }
  } else {
    Log::Warning("Picture '" + std::string(path) + "' (" + file + "): " + IMG_GetError());
  }
  // Missing pictures are remembered too, so the warning comes once.
  textures_.emplace(std::string(path), tex);
  return tex;
}

std::shared_ptr<Texture> TextureCache::Adopt(SDL_Texture* handle, int width, int height) {
  auto tex = std::make_shared<Texture>();
  tex->handle = handle;
  tex->width = width;
  tex->height = height;
  // Forget the dead entries now and then so the list stays as long as the live texts.
  if (adopted_.size() >= 2 * adoptedAtLastSweep_ + 64) {
    adopted_.erase(std::remove_if(adopted_.begin(), adopted_.end(), [](auto& w) { return w.expired(); }),
                   adopted_.end());
    adoptedAtLastSweep_ = adopted_.size();
  }
  adopted_.push_back(tex);
  return tex;
}

}  // namespace eng
