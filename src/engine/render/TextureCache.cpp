#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {
TextureCache* g_cache = nullptr;

// 72 dots per inch in pixels per metre, the unit of the PNG pHYs chunk.
constexpr double kPixelsPerMetreAt72Dpi = 72.0 / 0.0254;
// Densities above this are print resolutions, not screen pictures.
constexpr int kMaxDensity = 4;

unsigned long BigEndian32(const unsigned char* p) {
  return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
         (static_cast<unsigned long>(p[2]) << 8) | static_cast<unsigned long>(p[3]);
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
// Frames a reduced picture keeps its full pixels after loading or after the last new size
// asked of it; one shown at a steady size has its resized copy made by then.
constexpr unsigned long long kFullPixelsFrames = 8;
// The panels' pictures wait for the start's full pixels to go (their peaks would add up), but
// no longer than this many frames: a picture asked a new size every frame keeps its own.
constexpr unsigned long long kPanelsAtTheLatest = 60;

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
  if (handle) SDL_DestroyTexture(handle);
  handle = nullptr;
  rows = {};
  for (Sized& v : sized)
    if (v.handle) SDL_DestroyTexture(v.handle);
  sized.clear();
  fullPixels.reset();
}

TextureCache* TextureCache::Current() { return g_cache; }

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
  g_cache = this;
  KeepPictureBuffersApart();
  SDL_RendererInfo info;
  software_ =
      renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TextureCache::~TextureCache() {
  // The worker thread ends with its cache.
  StopWorker();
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
  // Decoded by the worker already, or else here and now: a frame never waits for the worker,
  // which leaves the picture alone from now on.
  // Until the first frame is drawn (NextFrame counts it as it begins) the start's pictures
  // may be on their way: one being decoded is waited for, as decoding it here takes as long.
  std::optional<DecodedPicture> ready = worker_.Claim(path, frame_ <= 1);
  if (!ready || ready->screenDensity != screenDensity_ || !Make(*tex, *ready)) Load(*tex, path);
  // Missing pictures are remembered too, so the warning comes once.
  textures_.emplace(std::string(path), tex);
  return tex;
}

bool TextureCache::Load(Texture& tex, std::string_view path) {
  const PictureFile source = FindPictureFile(Resources::Roots(), path, screenDensity_);
  if (source.file.empty()) {
    Log::Warning("Picture '" + std::string(path) + "' not found");
    return false;
  }
  DecodedPicture decoded = DecodePicture(path, source, screenDensity_, !panelsAhead_);
  worker_.NoteDecode(source.file);
  if (!decoded.pixels) {
    Log::Warning("Picture '" + std::string(path) + "' (" + source.file + "): " + decoded.error);
    return false;
  }
  return Make(tex, decoded);
}

bool TextureCache::Make(Texture& tex, DecodedPicture& decoded) {
  SDL_Surface* argb = decoded.pixels.get();
  PixelRows rows;
  SDL_Texture* handle = Upload(renderer_, argb, decoded.opaque, keepRows_ ? &rows : nullptr);
  if (!handle) {
    Log::Warning("Picture '" + decoded.path + "': " + SDL_GetError());
    return false;
  }
  tex.Release();
  tex.handle = handle;
  tex.width = argb->w;
  tex.height = argb->h;
  tex.density = decoded.density;
  tex.opaque = decoded.opaque;
  tex.rows = rows;
  tex.unitWidth = decoded.unitWidth;
  tex.unitHeight = decoded.unitHeight;
  tex.heldDensity = decoded.heldDensity;
  tex.fromOneDensityCopy = decoded.source.oneDensityCopy;
  tex.fullPixels = std::move(decoded.full);
  tex.sizedFrame = frame_;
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
    t.sizedFrame = frame_;
    return t.handle;
  }
  t.sizedFrame = frame_;
  if (t.fullPixels) {
    // Resized from the file's full pixels while they are kept, not from the reduced ones:
    // resampling twice would blur thin lines. Once they are dropped (the picture has kept
    // its size for a while) a new size is made from the pixels held, never from the file again.
    SurfacePtr sized = ToArgb(Resized(t.fullPixels.get(), w, h));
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
    if (frame_ - tex->sizedFrame > kFullPixelsFrames)
      tex->fullPixels.reset();
    else
      fullPixelsHeld_ = true;
  }
}

void TextureCache::Prefetch(std::vector<std::string> templates, std::vector<std::string> pictures) {
  PictureWorker::Job job;
  job.templates = std::move(templates);
  job.pictures = std::move(pictures);
  if (waitingJob_) {
    job.templates.insert(job.templates.begin(), waitingJob_->templates.begin(), waitingJob_->templates.end());
    job.pictures.insert(job.pictures.begin(), waitingJob_->pictures.begin(), waitingJob_->pictures.end());
  }
  waitingJob_ = std::move(job);
  JoinPlatformEvents();
}

void TextureCache::PrefetchForStart(std::vector<std::string> templates, std::vector<std::string> pictures) {
  // Held pictures are only good for the screen's density: none known, nothing to do ahead.
  if (screenDensity_ <= 0.0f) return;
  PictureWorker::Job job = NewJob();
  job.templates = std::move(templates);
  job.pictures = std::move(pictures);
  job.shownOnly = true;
  job.keepFull = true;
  job.start = true;
  worker_.Queue(std::move(job));
  JoinPlatformEvents();
}

void TextureCache::JoinPlatformEvents() {
  Scene* scene = Scene::Current();
  if (!scene) return;
  // The step runs on the scene's frames; a cache that is gone leaves it doing nothing.
  if (sourceScene_ == scene) scene->RemovePlatformSource(sourceId_);
  if (!self_) self_ = std::make_shared<TextureCache*>(this);
  std::weak_ptr<TextureCache*> weak = self_;
  sourceId_ = scene->AddPlatformSource(
      [weak](float) {
        if (auto self = weak.lock()) {
          (*self)->StartPrefetch();
          (*self)->TakeDecoded();
        }
      },
      // A window keeps its frames going while pictures are still to come, and sleeps after.
      [weak] {
        auto self = weak.lock();
        return self && ((*self)->waitingJob_ || !(*self)->worker_.Idle() || (*self)->worker_.HasFinished())
                   ? 0.0
                   : std::numeric_limits<double>::infinity();
      });
  sourceScene_ = scene;
}

PictureWorker::Job TextureCache::NewJob() const {
  PictureWorker::Job job;
  job.roots = Resources::Roots();
  job.screenDensity = screenDensity_;
  for (const auto& [path, tex] : textures_) job.held.insert(path);
  return job;
}

void TextureCache::StartPrefetch() {
  // After the first frame, so the start is not slowed by the worker, and once the start's
  // pictures have let their full pixels go, so the two never take memory at once.
  if (!waitingJob_ || frame_ == 0) return;
  panelsAhead_ = true;
  if (fullPixelsHeld_ && frame_ < kPanelsAtTheLatest) return;
  PictureWorker::Job job = NewJob();
  // A panel's pictures keep only their reduced pixels: the full ones of every panel held
  // until it opens would be several times what the panels show. One drawn at another size
  // than it is held at has its copy resized from the pixels held.
  job.keepFull = false;
  job.templates = std::move(waitingJob_->templates);
  job.pictures = std::move(waitingJob_->pictures);
  waitingJob_.reset();
  worker_.Queue(std::move(job));
}

void TextureCache::TakeDecoded() {
  for (DecodedPicture& decoded : worker_.TakeFinished()) {
    // Shown (and so decoded here) meanwhile, or made for a screen this one no longer is.
    if (textures_.contains(decoded.path) || decoded.screenDensity != screenDensity_) continue;
    auto tex = std::make_shared<Texture>();
    if (Make(*tex, decoded)) textures_.emplace(decoded.path, std::move(tex));
  }
}

void TextureCache::StopWorker() {
  waitingJob_.reset();
  worker_.Stop();
}

void TextureCache::KeepSized(Texture& t, int w, int h, SDL_Texture* handle, const PixelRows& rows) {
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
