#include "engine/render/PictureDecode.h"

#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/Resources.h"
#include "engine/render/TextureCache.h"

namespace eng {

void SurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
void PixelFormatDeleter::operator()(SDL_PixelFormat* f) const { SDL_FreeFormat(f); }

std::vector<PixelFormatPtr> HoldDecodeFormats() {
  // What SDL_image makes of PNG and JPEG files (a palette's format is never shared), the
  // four-byte orders kept as they are, and what every picture ends as.
  static constexpr Uint32 kFormats[] = {
      SDL_PIXELFORMAT_RGB24,    SDL_PIXELFORMAT_BGR24,    SDL_PIXELFORMAT_RGB888,  SDL_PIXELFORMAT_ABGR8888,
      SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888, SDL_PIXELFORMAT_ARGB8888};
  std::vector<PixelFormatPtr> held;
  for (Uint32 f : kFormats)
    if (SDL_PixelFormat* format = SDL_AllocFormat(f)) held.emplace_back(format);
  return held;
}

void KeepPictureBuffersApart() {
  // glibc's own starting value; setting it stops it from moving.
  static constexpr int kLargeBlock = 128 * 1024;
  static const bool set = mallopt(M_MMAP_THRESHOLD, kLargeBlock) == 1;
  (void)set;
}

namespace {

// What this file reads of a surface's pixel format. SDL keeps one SDL_PixelFormat per format
// for the surfaces of every thread (its format cache, under a spin lock inside libSDL2), so
// the decoding threads share these objects; they are written only before the cache hands
// them out (HoldDecodeFormats keeps them from being made or freed while two threads decode).
// Every read goes through here so the ThreadSanitizer suppression for that cache
// (.ci/tsan.supp) names this one function.
struct FormatFields {
  Uint32 format = 0;
  Uint32 alphaMask = 0;
};
FormatFields FormatOf(const SDL_Surface* s) { return {s->format->format, s->format->Amask}; }

// Read at its size in one go, not through a growing buffer a byte at a time.
std::vector<unsigned char> ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  std::vector<unsigned char> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  in.seekg(0);
  if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
  return bytes;
}

// Four bytes a pixel, a byte a channel, no colour key: resized as it is (the filter treats
// every channel alike) and only then brought to ARGB8888, so a reduced picture is converted
// at its reduced size.
bool ResizableAsIs(SDL_Surface* s) {
  const Uint32 f = FormatOf(s).format;
  return (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_ABGR8888 || f == SDL_PIXELFORMAT_RGBA8888 ||
          f == SDL_PIXELFORMAT_BGRA8888) &&
         !SDL_HasColorKey(s);
}

bool AllOpaque(SDL_Surface* s) {
  const Uint32 alpha = FormatOf(s).alphaMask;
  if (!alpha) return true;
  if (SDL_LockSurface(s) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & alpha) != alpha) {
        opaque = false;
        break;
      }
  }
  SDL_UnlockSurface(s);
  return opaque;
}

}  // namespace

float HeldDensity(int fileDensity, bool oneDensityCopy, float screenDensity) {
  // Pictures without a density mark are held as they are (unless they are the copy made for
  // such screens); a small reduction is not worth the resampling.
  if ((fileDensity <= 1 && !oneDensityCopy) || screenDensity <= 0.0f ||
      screenDensity > 0.95f * static_cast<float>(fileDensity))
    return 0.0f;
  return screenDensity;
}

bool WantsOneDensityCopy(float screenDensity) { return screenDensity > 0.0f && screenDensity <= 1.0f; }

SurfacePtr Resized(SDL_Surface* pixels, int w, int h) {
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, FormatOf(pixels).format));
  if (out && SDL_SoftStretchLinear(pixels, nullptr, out.get(), nullptr) == 0) return out;
  return nullptr;
}

SurfacePtr ToArgb(SurfacePtr pixels) {
  if (!pixels ||
      (FormatOf(pixels.get()).format == SDL_PIXELFORMAT_ARGB8888 && !SDL_HasColorKey(pixels.get())))
    return pixels;
  return SurfacePtr(SDL_ConvertSurfaceFormat(pixels.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

PictureFile FindPictureFile(const std::vector<std::string>& roots, std::string_view path,
                            float screenDensity) {
  PictureFile found;
  if (WantsOneDensityCopy(screenDensity)) {
    found.file =
        Resources::FindFileIn(roots, std::string(kOneDensityFolder) + "/" + std::string(path), {".png"});
    found.oneDensityCopy = !found.file.empty();
  }
  if (!found.oneDensityCopy) found.file = Resources::FindFileIn(roots, path, {".png", ".jpg"});
  return found;
}

DecodedPicture DecodePicture(std::string_view path, const PictureFile& source, float screenDensity,
                             bool keepFull) {
  DecodedPicture out;
  out.path = std::string(path);
  out.source = source;
  out.screenDensity = screenDensity;
  const std::vector<unsigned char> bytes = ReadFile(source.file);
  SurfacePtr decoded(bytes.empty()
                         ? nullptr
                         : IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
  if (!decoded) {
    out.error = bytes.empty() ? std::string("cannot read the file") : std::string(IMG_GetError());
    return out;
  }
  out.density = PngDensity(bytes.data(), bytes.size());
  if (!ResizableAsIs(decoded.get()) && !(decoded = ToArgb(std::move(decoded)))) {
    out.error = SDL_GetError();
    return out;
  }
  out.unitWidth = static_cast<float>(decoded->w) / static_cast<float>(out.density);
  out.unitHeight = static_cast<float>(decoded->h) / static_cast<float>(out.density);
  out.heldDensity = HeldDensity(out.density, source.oneDensityCopy, screenDensity);
  if (out.heldDensity > 0.0f) {
    const float k = out.heldDensity / static_cast<float>(out.density);
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(decoded->w) * k)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(decoded->h) * k)));
    if (SurfacePtr reduced = Resized(decoded.get(), w, h)) {
      if (keepFull) out.full = std::move(decoded);
      decoded = std::move(reduced);
    } else {
      out.heldDensity = 0.0f;
    }
  }
  // Straight-alpha ARGB8888 is the one format blending takes SDL's fast paths for (a colour
  // key becomes see-through pixels here).
  SurfacePtr argb = ToArgb(std::move(decoded));
  if (!argb) {
    out.error = SDL_GetError();
    out.full.reset();
    return out;
  }
  out.opaque = AllOpaque(argb.get());
  out.pixels = std::move(argb);
  return out;
}

}  // namespace eng
