/*
 * Encodes an RGBA picture with libpng, choosing the colour type from the pixels themselves.
 * WritePng first tries BuildPalette; a picture of at most 256 colours is stored as palette
 * indices, otherwise as RGB when opaque and RGBA when not. WritePng owns the buffers, and an
 * Encoding carries plain pointers to them into Encode. They therefore have to stay alive and
 * unmoved until Encode returns.
 */
#include "png_file.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

namespace cupful::assetgen {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Packs a pixel as 0xRRGGBBAA. With opaque set the alpha byte is forced to 0xff, so (255, 0, 0,
// 128) becomes 0xff0000ff and pixels that differ only in alpha share one palette entry.
std::uint32_t Key(const std::uint8_t* p, bool opaque) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | (opaque ? 0xffu : p[3]);
}

// The picture's colours in first-seen order with each pixel's index; empty when there are
// more than a palette holds.
bool BuildPalette(const PngPixels& px, bool opaque, std::vector<std::uint32_t>& colours,
                  std::vector<std::uint8_t>& indices) {
  std::unordered_map<std::uint32_t, std::uint8_t> index;
  indices.resize(static_cast<std::size_t>(px.width) * static_cast<std::size_t>(px.height));
  std::size_t at = 0;
  for (int y = 0; y < px.height; ++y) {
    const std::uint8_t* row = px.rgba + static_cast<std::ptrdiff_t>(y) * px.pitch;
    for (int x = 0; x < px.width; ++x) {
      const std::uint32_t k = Key(row + 4 * x, opaque);
      auto it = index.find(k);
      if (it == index.end()) {
        // Indices are bytes, so entries 0 to 255 are the limit and the 257th colour ends the scan.
        // Both vectors then hold partial results, so the caller has to go by the return value.
        if (colours.size() == 256) return false;
        it = index.emplace(k, static_cast<std::uint8_t>(colours.size())).first;
        colours.push_back(k);
      }
      indices[at++] = it->second;
    }
  }
  return true;
}

// Everything libpng needs, prepared before it starts: its errors longjmp out of Encode,
// which therefore holds no object with a destructor.
struct Encoding {
  png_uint_32 width = 0, height = 0;
  int type = 0;
  int filters = 0;
  png_bytep* rows = nullptr;
  const png_color* palette = nullptr;
  int paletteSize = 0;
  const png_byte* alpha = nullptr;
  int alphaSize = 0;
  png_uint_32 pixelsPerMetre = 0;
};

// nullptr on success, else what failed.
const char* Encode(std::FILE* out, const Encoding& e) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "libpng cannot start";
  }
  // png and info are set before setjmp and not changed after it, so their values are still defined
  // when an error jumps back here. With no handlers given at creation, libpng's default error
  // routine makes that jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "libpng failed";
  }
  png_init_io(png, out);
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, e.filters);
  png_set_IHDR(png, info, e.width, e.height, 8, e.type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  if (e.palette) png_set_PLTE(png, info, e.palette, e.paletteSize);
  if (e.alpha) png_set_tRNS(png, info, e.alpha, e.alphaSize, nullptr);
  png_set_pHYs(png, info, e.pixelsPerMetre, e.pixelsPerMetre, PNG_RESOLUTION_METER);
  // Writes the chunks set above; palette, transparency and density have to precede the image data.
  png_write_info(png, info);
  png_write_image(png, e.rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return nullptr;
}

}  // namespace

bool WritePng(const std::string& file, const PngPixels& px, bool opaque, int density, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = "cannot write " + file + ": " + what;
    return false;
  };
  std::vector<std::uint32_t> colours;
  std::vector<std::uint8_t> indices;
  const bool paletted = BuildPalette(px, opaque, colours, indices);
  std::vector<std::uint8_t> packed;
  std::vector<png_bytep> rows(static_cast<std::size_t>(px.height));
  if (paletted) {
    for (int y = 0; y < px.height; ++y)
      rows[static_cast<std::size_t>(y)] = indices.data() + static_cast<std::ptrdiff_t>(y) * px.width;
  } else if (opaque) {
    packed.resize(static_cast<std::size_t>(px.width) * 3 * static_cast<std::size_t>(px.height));
    for (int y = 0; y < px.height; ++y) {
      const std::uint8_t* src = px.rgba + static_cast<std::ptrdiff_t>(y) * px.pitch;
      std::uint8_t* dst = packed.data() + static_cast<std::ptrdiff_t>(y) * px.width * 3;
      for (int x = 0; x < px.width; ++x) std::copy(src + 4 * x, src + 4 * x + 3, dst + 3 * x);
      rows[static_cast<std::size_t>(y)] = dst;
    }
  } else {
    // The caller's rows are used without a copy, and pitch steps over any padding between them.
    // The cast is needed because libpng's row type is not const; writing does not alter the rows.
    for (int y = 0; y < px.height; ++y)
      rows[static_cast<std::size_t>(y)] =
          const_cast<png_bytep>(px.rgba + static_cast<std::ptrdiff_t>(y) * px.pitch);
  }
  std::vector<png_color> palette;
  std::vector<png_byte> alpha;
  for (std::uint32_t c : colours) {
    palette.push_back(png_color{static_cast<png_byte>(c >> 24), static_cast<png_byte>(c >> 16),
                                static_cast<png_byte>(c >> 8)});
    alpha.push_back(static_cast<png_byte>(c));
  }
  if (opaque) alpha.clear();
  // Only the leading see-through entries need a tRNS value; sort them first.
  if (paletted && !opaque) {
    // Alphas {255, 0, 128} give the order {1, 2, 0}, so newIndex is {2, 0, 1} and a2 is {0, 128,
    // 255}. The trailing 255 is then dropped, because PNG treats palette entries past the end of
    // tRNS as opaque.
    std::vector<std::uint8_t> order(colours.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint8_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint8_t a, std::uint8_t b) { return alpha[a] < alpha[b]; });
    std::vector<std::uint8_t> newIndex(order.size());
    std::vector<png_color> p2(order.size());
    std::vector<png_byte> a2(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      newIndex[order[i]] = static_cast<std::uint8_t>(i);
      p2[i] = palette[order[i]];
      a2[i] = alpha[order[i]];
    }
    // Rewritten in place, so the row pointers already taken from indices stay valid.
    for (std::uint8_t& v : indices) v = newIndex[v];
    palette = std::move(p2);
    alpha = std::move(a2);
    while (!alpha.empty() && alpha.back() == 255) alpha.pop_back();
  }

  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
  if (!out) return fail("cannot open the file");
  Encoding e;
  e.width = static_cast<png_uint_32>(px.width);
  e.height = static_cast<png_uint_32>(px.height);
  e.type = paletted ? PNG_COLOR_TYPE_PALETTE : opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA;
  // Palette indices are labels, not amounts, so row filters, which store differences between
  // neighbours, seldom help them.
  e.filters = paletted ? PNG_FILTER_NONE : PNG_ALL_FILTERS;
  e.rows = rows.data();
  e.palette = paletted ? palette.data() : nullptr;
  e.paletteSize = static_cast<int>(palette.size());
  e.alpha = paletted && !alpha.empty() ? alpha.data() : nullptr;
  e.alphaSize = static_cast<int>(alpha.size());
  // pHYs counts pixels per metre and an inch is 0.0254 m, so density is a multiple of 72 pixels
  // per inch: 1 gives 2835, 2 gives 5669.
  e.pixelsPerMetre = static_cast<png_uint_32>(std::lround(density * 72.0 / 0.0254));
  if (const char* what = Encode(out.get(), e)) return fail(what);
  // Data may still sit in the stdio buffer, and FileCloser ignores what fclose returns, so a full
  // disk has to be noticed here.
  if (std::fflush(out.get()) != 0) return fail("the disk refused the data");
  return true;
}

}  // namespace cupful::assetgen
