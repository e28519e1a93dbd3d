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

namespace {
// Resized copies kept per picture; more sizes than this are stretched as they are drawn.
constexpr size_t kMaxSizedCopies = 4;

bool AllOpaque(SDL_Surface* s) {
  if (!s->format->Amask) return true;
  if (SDL_LockSurface(s) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & s->format->Amask) != s->format->Amask) {
        opaque = false;
        break;
      }
  }
  SDL_UnlockSurface(s);
  return opaque;
}
}  // namespace

void Texture::Release() {
  if (handle) SDL_DestroyTexture(handle);
  handle = nullptr;
  for (Sized& v : sized)
    if (v.handle) SDL_DestroyTexture(v.handle);
  sized.clear();
  if (source) SDL_FreeSurface(source);
  source = nullptr;
}

TextureCache* TextureCache::Current() { return g_cache; }

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
  g_cache = this;
  SDL_RendererInfo info;
  software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TextureCache::~TextureCache() {
  // Widgets may outlive the renderer (a test tearing down in another order): free the
  // pictures now and leave them empty, so nothing touches a dead renderer later.
  for (auto& [path, tex] : textures_) tex->Release();
  for (auto& weak : adopted_)
    if (auto tex = weak.lock()) tex->Release();
  if (g_cache == this) g_cache = nullptr;
}

std::shared_ptr<Texture> TextureCache::Get(std::string_view path) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  auto tex = std::make_shared<Texture>();
  const std::string file = Resources::FindFile(path, {".png", ".jpg"});
  if (file.empty()) {
    Log::Warning("Picture '" + std::string(path) + "' not found");
  } else if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
    // One pixel format for everything, so resizing and blending take SDL's fast paths.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (surface) {
      tex->handle = SDL_CreateTextureFromSurface(renderer_, surface);
      tex->width = surface->w;
      tex->height = surface->h;
      tex->opaque = AllOpaque(surface);
    }
    if (tex->handle) {
      SDL_SetTextureBlendMode(tex->handle, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(tex->handle, SDL_ScaleModeLinear);
    } else {
      Log::Warning("Picture '" + std::string(path) + "': " + SDL_GetError());
    }
    if (software_ && tex->handle) tex->source = surface;
    else if (surface) SDL_FreeSurface(surface);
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

SDL_Texture* TextureCache::ForSize(Texture& t, int w, int h) {
  if (!software_ || !t.source || w <= 0 || h <= 0 || (w == t.width && h == t.height)) return t.handle;
  for (Texture::Sized& v : t.sized) {
    if (v.w == w && v.h == h) {
      v.lastUse = frame_;
      return v.handle;
    }
  }
  // A size seen once may be an animation passing through: stretch it as it is. A size asked
  // for twice in a row is steady: resize once and keep the copy.
  if (t.pendingW != w || t.pendingH != h) {
    t.pendingW = w;
    t.pendingH = h;
    return t.handle;
  }
  SDL_Surface* resized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!resized) return t.handle;
  SDL_Texture* handle = nullptr;
  if (SDL_SoftStretchLinear(t.source, nullptr, resized, nullptr) == 0) handle = SDL_CreateTextureFromSurface(renderer_, resized);
  SDL_FreeSurface(resized);
  if (!handle) return t.handle;
  SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
  if (t.sized.size() >= kMaxSizedCopies) {
    auto oldest = std::min_element(t.sized.begin(), t.sized.end(),
                                   [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
    SDL_DestroyTexture(oldest->handle);
    t.sized.erase(oldest);
  }
  t.sized.push_back({w, h, handle, frame_});
  return handle;
}

}  // namespace eng
