#pragma once

// Writes the generated pictures as small PNGs: best zlib level with libpng's adaptive
// row filters, a palette whenever a picture has few enough colours, and the picture's
// density (pixels per reference unit) in the pHYs chunk, where the engine reads it.

#include <cstdint>
#include <string>

namespace cupful::assetgen {

struct PngPixels {
  const std::uint8_t* rgba = nullptr;  // RGBA bytes in memory order
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes per row
};

// opaque: the alpha channel is dropped (every pixel must be fully opaque to look right).
bool WritePng(const std::string& file, const PngPixels& pixels, bool opaque, int density, std::string* error);

}  // namespace cupful::assetgen
