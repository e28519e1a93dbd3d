#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;
struct SDL_PixelFormat;

namespace eng {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct PixelFormatDeleter {
  void operator()(SDL_PixelFormat* f) const;
};
using PixelFormatPtr = std::unique_ptr<SDL_PixelFormat, PixelFormatDeleter>;

// SDL's pixel-format objects for every format pictures are decoded to, held by the thread that
// starts a decoding thread from before it starts until it is joined. SDL shares one such object
// per format among all threads' surfaces and makes and frees it under a lock of its own that
// ThreadSanitizer cannot see; held, none is made or freed while both threads decode.
std::vector<PixelFormatPtr> HoldDecodeFormats();

// Makes every large block of memory (a picture's pixels, a decode buffer) a mapping of its
// own, given back to the system when freed. glibc otherwise raises that size to the largest
// block freed so far (a backdrop's 4 MiB), and from then on freed pixels stay in the heap of
// the thread that made them, the picture worker's included. For the whole process, once.
void KeepPictureBuffersApart();

// The file a picture's pixels come from on a screen of the given density: its one-density
// copy where the screen shows no more than that and the copy exists, else the picture itself.
struct PictureFile {
  std::string file;  // empty when there is none
  bool oneDensityCopy = false;
};
PictureFile FindPictureFile(const std::vector<std::string>& roots, std::string_view path,
                            float screenDensity);

// A picture decoded and brought to the density it is held at on the screen. Only SDL_image
// and SDL's surfaces make it, so any thread may; its texture is made on the main thread.
struct DecodedPicture {
  std::string path;
  PictureFile source;
  // The screen density it was made for: held pixels are only good for that one.
  float screenDensity = 0.0f;
  int density = 1;
  float unitWidth = 0.0f;
  float unitHeight = 0.0f;
  // Pixels per unit held, 0 when held as the file has them.
  float heldDensity = 0.0f;
  // Straight-alpha ARGB8888 at the held size; none on failure.
  SurfacePtr pixels;
  // The file's pixels when they were reduced and asked for, four bytes a pixel in the order
  // decoded (ToArgb after resizing them).
  SurfacePtr full;
  bool opaque = false;
  // What went wrong, when there are no pixels.
  std::string error;
};
DecodedPicture DecodePicture(std::string_view path, const PictureFile& source, float screenDensity,
                             bool keepFull);

// The density a picture is held at on a screen of the given density: the file's, unless the
// screen shows it at fewer pixels (0 for "as in the file").
float HeldDensity(int fileDensity, bool oneDensityCopy, float screenDensity);
bool WantsOneDensityCopy(float screenDensity);
// Resized with the filter the software renderer stretches with, so the pixels are those it
// would draw, in the same four-bytes-a-pixel format; none when it fails.
SurfacePtr Resized(SDL_Surface* pixels, int w, int h);
// The pixels as straight-alpha ARGB8888 without a colour key: the same surface when they are,
// else a copy; none when the conversion fails.
SurfacePtr ToArgb(SurfacePtr pixels);

}  // namespace eng
