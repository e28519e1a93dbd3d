#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace eng {

namespace {
TextureCache* g_cache = nullptr;
unsigned long long g_changes = 0;

// 72 dots per inch in pixels per metre, the unit of the PNG pHYs chunk.
constexpr double kPixelsPerMetreAt72Dpi = 72.0 / 0.0254;
// Densities above this are print resolutions, not screen pictures.
constexpr int kMaxDensity = 4;

unsigned long BigEndian32(const unsigned char* p) {
  return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
         (static_cast<unsigned long>(p[2]) << 8) | static_cast<unsigned long>(p[3]);
}

std::vector<unsigned char> ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

int PngDensity(const unsigned char* data, size_t size) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  if (!data || size < 8 || !std::equal(kSignature, kSignature + 8, data)) return 1;
  // Chunks: length, type, data, CRC. The resolution comes before the pixel data.
  for (size_t at = 8; at + 8 <= size;) {
    const unsigned long length = BigEndian32(data + at);
    const std::string_view type(reinterpret_cast<const char*>(data + at + 4), 4);
    if (type == "IDAT" || type == "IEND" || length > size - at - 8) return 1;
    if (type == "pHYs") {
      if (length != 9) return 1;
      const unsigned long x = BigEndian32(data + at + 8);
      const unsigned long y = BigEndian32(data + at + 12);
      const bool metres = data[at + 16] == 1;
      if (!metres || x != y) return 1;
      const long density = std::lround(static_cast<double>(x) / kPixelsPerMetreAt72Dpi);
      // Only whole multiples of 72 dpi are densities; anything else is some other tool's
      // resolution and the picture counts as drawn at reference size.
      if (density < 1 || density > kMaxDensity) return 1;
      if (std::abs(static_cast<double>(x) - static_cast<double>(density) * kPixelsPerMetreAt72Dpi) > 2.0)
        return 1;
      return static_cast<int>(density);
    }
    at += 12 + length;
  }
  return 1;
}

namespace {
// Resized copies kept per picture; more sizes than this are stretched as they are drawn.
constexpr size_t kMaxSizedCopies = 4;
// Frames a reduced picture keeps its full pixels after loading; one shown at a steady size
// has its resized copy made by then.
constexpr unsigned long long kFullPixelsFrames = 8;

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

// The density a picture is held at on a screen of the given density: the file's, unless the
// screen shows it at fewer pixels (0 for "as in the file").
float HeldDensity(int fileDensity, bool oneDensityCopy, float screenDensity) {
  // Pictures without a density mark are held as they are (unless they are the copy made for
  // such screens); a small reduction is not worth the resampling.
  if ((fileDensity <= 1 && !oneDensityCopy) || screenDensity <= 0.0f ||
      screenDensity > 0.95f * static_cast<float>(fileDensity))
    return 0.0f;
  return screenDensity;
}

bool WantsOneDensityCopy(float screenDensity) { return screenDensity > 0.0f && screenDensity <= 1.0f; }

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The file's pixels as straight-alpha ARGB8888, the one format resizing and blending take
// SDL's fast paths for (a colour key becomes see-through pixels here), and its density.
SurfacePtr DecodeArgb(const std::string& file, int& density, std::string& error) {
  const std::vector<unsigned char> bytes = ReadFile(file);
  SurfacePtr decoded(bytes.empty()
                         ? nullptr
                         : IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
  if (!decoded) {
    error = bytes.empty() ? std::string("cannot read the file") : std::string(IMG_GetError());
    return nullptr;
  }
  density = PngDensity(bytes.data(), bytes.size());
  SurfacePtr argb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) error = SDL_GetError();
  return argb;
}

// Resized with the filter the software renderer stretches with, so the pixels are those it
// would draw; none when it fails.
SurfacePtr Resized(SDL_Surface* argb, int w, int h) {
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (out && SDL_SoftStretchLinear(argb, nullptr, out.get(), nullptr) == 0) return out;
  return nullptr;
}

// A streaming texture of the pixels (of the format, ARGB8888 or RGB888: the same bytes), with
// where the software renderer keeps them in `rows`: it locks a streaming texture by handing
// out its own pixels. None when it hands out other memory (another renderer) or fails.
SDL_Texture* UploadWithRows(SDL_Renderer* renderer, SDL_Surface* argb, Uint32 format, PixelRows& rows) {
  SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, argb->w, argb->h);
  if (!t) return nullptr;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_UpdateTexture(t, nullptr, argb->pixels, argb->pitch) == 0 &&
      SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
    SDL_UnlockTexture(t);
    // The same memory on a second lock, holding the pixels just uploaded.
    void* again = nullptr;
    int againPitch = 0;
    bool same = false;
    if (SDL_LockTexture(t, nullptr, &again, &againPitch) == 0) {
      same = again == pixels && againPitch == pitch;
      SDL_UnlockTexture(t);
    }
    const size_t rowBytes = static_cast<size_t>(argb->w) * 4;
    for (int y = 0; same && y < argb->h; ++y)
      same = std::memcmp(static_cast<const Uint8*>(pixels) + y * pitch,
                         static_cast<const Uint8*>(argb->pixels) + y * argb->pitch, rowBytes) == 0;
    if (same) {
      rows = {pixels, pitch, argb->w, argb->h};
      return t;
    }
  }
  SDL_DestroyTexture(t);
  return nullptr;
}

// Uploads straight-alpha ARGB8888 pixels. Opaque pictures go into RGB888 textures: on the
// RGB888 target SDL copies them row by row without converting a pixel. With `rows`, the
// pixels stay at hand (see UploadWithRows) where that works.
SDL_Texture* Upload(SDL_Renderer* renderer, SDL_Surface* argb, bool opaque, PixelRows* rows) {
  if (rows) {
    *rows = {};
    const Uint32 format = opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    if (SDL_Texture* t = UploadWithRows(renderer, argb, format, *rows)) return t;
  }
  if (opaque) {
    // The same bytes: RGB888 ignores what ARGB8888 keeps in the alpha byte.
    if (SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, argb->w, argb->h)) {
      if (SDL_UpdateTexture(t, nullptr, argb->pixels, argb->pitch) == 0) return t;
      SDL_DestroyTexture(t);
    }
  }
  return SDL_CreateTextureFromSurface(renderer, argb);
}
}  // namespace

void Texture::Release() {
  if (handle || !sized.empty()) ++g_changes;
  if (handle) SDL_DestroyTexture(handle);
  handle = nullptr;
  rows = {};
  for (Sized& v : sized)
    if (v.handle) SDL_DestroyTexture(v.handle);
  sized.clear();
  fullPixels.reset();
}

TextureCache* TextureCache::Current() { return g_cache; }
unsigned long long TextureCache::Changes() { return g_changes; }

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
  g_cache = this;
  SDL_RendererInfo info;
  software_ =
      renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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
  Load(*tex, path);
  // Missing pictures are remembered too, so the warning comes once.
  textures_.emplace(std::string(path), tex);
  return tex;
}

bool TextureCache::Load(Texture& tex, std::string_view path) {
  std::string file;
  const bool oneDensityCopy =
      WantsOneDensityCopy(screenDensity_) &&
      !(file = Resources::FindFile(std::string(kOneDensityFolder) + "/" + std::string(path), {".png"}))
           .empty();
  if (!oneDensityCopy) file = Resources::FindFile(path, {".png", ".jpg"});
  if (file.empty()) {
    Log::Warning("Picture '" + std::string(path) + "' not found");
    return false;
  }
  int density = 1;
  std::string error;
  SurfacePtr argb = DecodeArgb(file, density, error);
  if (!argb) {
    Log::Warning("Picture '" + std::string(path) + "' (" + file + "): " + error);
    return false;
  }
  const float unitWidth = static_cast<float>(argb->w) / static_cast<float>(density);
  const float unitHeight = static_cast<float>(argb->h) / static_cast<float>(density);
  float held = HeldDensity(density, oneDensityCopy, screenDensity_);
  std::shared_ptr<SDL_Surface> full;
  if (held > 0.0f) {
    const float k = held / static_cast<float>(density);
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(argb->w) * k)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(argb->h) * k)));
    if (SurfacePtr reduced = Resized(argb.get(), w, h)) {
      full.reset(argb.release(), SDL_FreeSurface);
      argb = std::move(reduced);
    } else {
      held = 0.0f;
    }
  }
  const bool opaque = AllOpaque(argb.get());
  PixelRows rows;
  SDL_Texture* handle = Upload(renderer_, argb.get(), opaque, keepRows_ ? &rows : nullptr);
  if (!handle) {
    Log::Warning("Picture '" + std::string(path) + "': " + SDL_GetError());
    return false;
  }
  tex.Release();
  ++g_changes;
  tex.handle = handle;
  tex.width = argb->w;
  tex.height = argb->h;
  tex.density = density;
  tex.opaque = opaque;
  tex.rows = rows;
  tex.unitWidth = unitWidth;
  tex.unitHeight = unitHeight;
  tex.heldDensity = held;
  tex.file = held > 0.0f ? file : std::string();
  tex.fromOneDensityCopy = oneDensityCopy;
  tex.fullPixels = std::move(full);
  tex.loadedFrame = frame_;
  if (tex.fullPixels) fullPixelsHeld_ = true;
  tex.pendingW = tex.pendingH = 0;
  SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
  return true;
}

void TextureCache::SetScreenDensity(float density) {
  if (density == screenDensity_) return;
  const float old = screenDensity_;
  screenDensity_ = density;
  for (auto& [path, tex] : textures_) {
    // Only pictures marked with a density may have a copy for this screen.
    const bool marked = tex->density > 1 || tex->fromOneDensityCopy;
    if (!tex->handle || !marked) continue;
    if (WantsOneDensityCopy(density) == WantsOneDensityCopy(old) &&
        HeldDensity(tex->density, tex->fromOneDensityCopy, density) == tex->heldDensity)
      continue;
    // In place: every widget holding the picture shows the new pixels.
    Load(*tex, path);
  }
}

std::shared_ptr<Texture> TextureCache::Adopt(SDL_Texture* handle, int width, int height) {
  auto tex = std::make_shared<Texture>();
  ++g_changes;
  tex->handle = handle;
  tex->width = width;
  tex->height = height;
  tex->unitWidth = static_cast<float>(width);
  tex->unitHeight = static_cast<float>(height);
  // Forget the dead entries now and then so the list stays as long as the live texts.
  if (adopted_.size() >= 2 * adoptedAtLastSweep_ + 64) {
    adopted_.erase(std::remove_if(adopted_.begin(), adopted_.end(), [](auto& w) { return w.expired(); }),
                   adopted_.end());
    adoptedAtLastSweep_ = adopted_.size();
  }
  adopted_.push_back(tex);
  return tex;
}

SDL_Texture* TextureCache::ForSize(Texture& t, int w, int h, PixelRows* rows) {
  if (rows) *rows = {};
  if (!software_ || !t.handle || w <= 0 || h <= 0 || (w == t.width && h == t.height)) {
    if (rows && t.handle) *rows = t.rows;
    return t.handle;
  }
  for (Texture::Sized& v : t.sized) {
    if (v.w == w && v.h == h) {
      v.lastUse = frame_;
      if (rows) *rows = v.rows;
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
  if (t.heldDensity > 0.0f) {
    // Resized from the file's full pixels, not from the reduced ones: resampling twice would
    // blur thin lines. Kept from loading for the first frames; later decoded again and dropped.
    SurfacePtr decoded;
    SDL_Surface* full = t.fullPixels.get();
    if (!full) {
      int density = 1;
      std::string error;
      decoded = DecodeArgb(t.file, density, error);
      full = decoded.get();
    }
    SurfacePtr sized = full ? Resized(full, w, h) : nullptr;
    PixelRows sizedRows;
    SDL_Texture* handle =
        sized ? Upload(renderer_, sized.get(), t.opaque, keepRows_ ? &sizedRows : nullptr) : nullptr;
    if (!handle) return t.handle;
    SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    KeepSized(t, w, h, handle, sizedRows);
    if (rows) *rows = sizedRows;
    return handle;
  }
  // The copy is drawn by the renderer itself, from the texture to a texture of the new
  // size, so no second full-size picture has to be kept for it. Untinted and unblended:
  // tint and fade come when the copy is drawn.
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  SDL_QueryTexture(t.handle, &format, nullptr, nullptr, nullptr);
  SDL_Texture* handle = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!handle) return t.handle;
  SDL_SetTextureColorMod(t.handle, 255, 255, 255);
  SDL_SetTextureAlphaMod(t.handle, 255);
  SDL_SetTextureBlendMode(t.handle, SDL_BLENDMODE_NONE);
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  const bool drawn = SDL_SetRenderTarget(renderer_, handle) == 0 &&
                     SDL_RenderCopy(renderer_, t.handle, nullptr, nullptr) == 0;
  SDL_SetRenderTarget(renderer_, target);
  if (!drawn) {
    SDL_DestroyTexture(handle);
    return t.handle;
  }
  KeepSized(t, w, h, handle, {});
  return handle;
}

void TextureCache::NextFrame() {
  ++frame_;
  if (!fullPixelsHeld_) return;
  fullPixelsHeld_ = false;
  for (auto& [path, tex] : textures_) {
    if (!tex->fullPixels) continue;
    if (frame_ - tex->loadedFrame > kFullPixelsFrames)
      tex->fullPixels.reset();
    else
      fullPixelsHeld_ = true;
  }
}

void TextureCache::KeepSized(Texture& t, int w, int h, SDL_Texture* handle, const PixelRows& rows) {
  ++g_changes;
  SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
  if (t.sized.size() >= kMaxSizedCopies) {
    auto oldest = std::min_element(t.sized.begin(), t.sized.end(),
                                   [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
    SDL_DestroyTexture(oldest->handle);
    t.sized.erase(oldest);
  }
  t.sized.push_back({w, h, handle, rows, frame_});
}

}  // namespace eng
