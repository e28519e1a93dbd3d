/*
 * Turns pictures described as SVG fragments into PNG files. Pictures are first packed onto sheets,
 * then a pool of threads takes the sheets one by one. For each sheet a thread writes an SVG, runs
 * rsvg-convert on it, loads the resulting PNG and cuts it back into single pictures. Layout is
 * done in reference units and multiplied by the density only for pixel sizes and offsets. The
 * sheets point into the caller's picture list, which must stay unchanged until all threads have
 * joined.
 */
#include "picture_set.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "png_file.h"
#include "svg_text.h"

namespace cupful::assetgen {

namespace {

namespace fs = std::filesystem;

// Sheets are laid out in reference units and rendered at the density. A gap between
// pictures keeps a blur from reaching the neighbour's pixels (each picture is clipped to
// its own viewport anyway).
constexpr int kGap = 2;
// In reference units, and used as the limit for a shared sheet's height as well; at density 2 such
// a sheet reaches 2048 pixels a side.
constexpr int kMaxSheetWidth = 1024;

// One picture and its top-left corner on the sheet, in reference units. The picture is borrowed,
// not owned.
struct Placed {
  const Picture* picture;
  int x;
  int y;
};

// Width and height are the extent actually covered by the items, without a trailing gap.
struct Sheet {
  std::vector<Placed> items;
  int width = 0;
  int height = 0;
};

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Shelf packing in the given order; callers group similar sizes together.
std::vector<Sheet> Pack(const std::vector<Picture>& pictures) {
  std::vector<Sheet> sheets;
  Sheet current;
  int shelfX = 0;
  int shelfY = 0;
  int shelfH = 0;
  // Closes the sheet being filled, if it holds anything, and starts an empty one with the shelf
  // position back at the corner.
  auto flush = [&] {
    if (!current.items.empty()) sheets.push_back(std::move(current));
    current = Sheet{};
    shelfX = shelfY = shelfH = 0;
  };
  for (const Picture& p : pictures) {
    // Large pictures get a sheet of their own: one process each is cheap for a few.
    if (p.width * p.height >= 512 * 512) {
      // Goes straight into the list and leaves the sheet being filled open, so sheet order can
      // differ from picture order.
      Sheet single;
      single.items.push_back({&p, 0, 0});
      single.width = p.width;
      single.height = p.height;
      sheets.push_back(std::move(single));
      continue;
    }
    // Starts a new shelf below the tallest picture of this one. With 600x100 and then 500x80, the
    // second would end at 602 + 500 = 1102, past 1024, so it goes to x 0, y 102.
    if (shelfX + p.width > kMaxSheetWidth) {
      shelfY += shelfH + kGap;
      shelfX = 0;
      shelfH = 0;
    }
    if (shelfY + p.height > kMaxSheetWidth) flush();
    current.items.push_back({&p, shelfX, shelfY});
    current.width = std::max(current.width, shelfX + p.width);
    current.height = std::max(current.height, shelfY + p.height);
    shelfX += p.width + kGap;
    shelfH = std::max(shelfH, p.height);
  }
  // The last sheet is still open when the pictures run out.
  flush();
  return sheets;
}

// Replaces each '@' in the body, wherever it stands, so a body cannot use that character for
// anything else. With the prefix "s3_7_", both "@gold" and "url(#@gold)" end up naming s3_7_gold.
std::string UniqueIds(const std::string& body, const std::string& prefix) {
  std::string out;
  out.reserve(body.size() + 64);
  for (char c : body) {
    if (c == '@')
      out += prefix;
    else
      out += c;
  }
  return out;
}

// The outer viewBox stays in reference units while width and height are multiplied by the density,
// so the renderer does the scaling. The nested svg elements give each picture its own origin and
// clip it to its size.
std::string SheetSvg(const Sheet& sheet, std::size_t sheetIndex, int density) {
  std::string svg =
      Fmt("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
          "width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n",
          sheet.width * density, sheet.height * density, sheet.width, sheet.height);
  for (std::size_t i = 0; i < sheet.items.size(); ++i) {
    const Placed& item = sheet.items[i];
    const Picture& p = *item.picture;
    svg +=
        Fmt("<svg x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" overflow=\"hidden\">\n",
            item.x, item.y, p.width, p.height, p.width, p.height);
    svg += MergeRepeatedAttributes(UniqueIds(p.body, Fmt("s%zu_%zu_", sheetIndex, i)));
    svg += "\n</svg>\n";
  }
  svg += "</svg>\n";
  return svg;
}

// The 2×2 mean of each block, weighted by alpha so see-through pixels lend no colour.
bool SaveOneDensityCopy(const PngPixels& full, const Picture& p, const fs::path& outDir, std::string& error) {
  // Called only at density 2, so both sides are even and no row or column is left over.
  const int w = full.width / 2, h = full.height / 2;
  std::vector<std::uint8_t> half(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned sum[3] = {0, 0, 0}, alpha = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const std::uint8_t* px =
              full.rgba + static_cast<std::ptrdiff_t>(2 * y + dy) * full.pitch + (2 * x + dx) * 4;
          for (int k = 0; k < 3; ++k) sum[k] += px[k] * px[3];
          alpha += px[3];
        }
      }
      std::uint8_t* out = half.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      // Adding half the divisor rounds to nearest. One opaque pixel of red 200 among three clear
      // ones gives (51000 + 127) / 255 = 200, with alpha (255 + 2) / 4 = 64. A fully clear block
      // becomes zero instead of dividing by zero.
      for (int k = 0; k < 3; ++k)
        out[k] = static_cast<std::uint8_t>(alpha ? (sum[k] + alpha / 2) / alpha : 0);
      out[3] = static_cast<std::uint8_t>((alpha + 2) / 4);
    }
  }
  const fs::path file = outDir / kOneDensityFolder / (p.path + ".png");
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  return WritePng(file.string(), PngPixels{half.data(), w, h, w * 4}, p.opaque, 1, &error);
}

// sheet: the rendered sheet as RGBA bytes in memory order.
bool SavePicture(SDL_Surface* sheet, const Placed& item, const fs::path& outDir, int density,
                 std::string& error) {
  const Picture& p = *item.picture;
  PngPixels pixels;
  pixels.width = p.width * density;
  pixels.height = p.height * density;
  // The pixels are a window into the sheet, not a copy, so rows step by the sheet's pitch. At
  // density 2, x 100 starts 100 * 2 * 4 = 800 bytes into a row.
  pixels.pitch = sheet->pitch;
  pixels.rgba = static_cast<const std::uint8_t*>(sheet->pixels) +
                static_cast<std::ptrdiff_t>(item.y) * density * sheet->pitch +
                static_cast<std::ptrdiff_t>(item.x) * density * 4;
  const fs::path file = outDir / (p.path + ".png");
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (!WritePng(file.string(), pixels, p.opaque, density, &error)) return false;
  return !HasOneDensityCopy(p, density) || SaveOneDensityCopy(pixels, p, outDir, error);
}

// The index makes the scratch file names unique, so threads working on different sheets never
// share a file.
bool RenderSheet(const Sheet& sheet, std::size_t index, const RenderOptions& options, std::string& error) {
  const int d = options.density;
  const fs::path work(options.workDir);
  const fs::path svgFile = work / Fmt("sheet_%03zu.svg", index);
  const fs::path pngFile = work / Fmt("sheet_%03zu.png", index);
  {
    // The enclosing block closes the file before rsvg-convert reads it.
    std::ofstream out(svgFile, std::ios::binary);
    out << SheetSvg(sheet, index, d);
    if (!out) {
      error = "cannot write " + svgFile.string();
      return false;
    }
  }
  const std::string command =
      "\"" + options.rsvgConvert + "\" -o \"" + pngFile.string() + "\" \"" + svgFile.string() + "\"";
  if (std::system(command.c_str()) != 0) {
    error = "rsvg-convert failed on " + svgFile.string();
    return false;
  }
  SurfacePtr raw(IMG_Load(pngFile.string().c_str()));
  // On a little-endian machine this format lies in memory as R, G, B, A, the byte order the saving
  // code reads.
  SurfacePtr loaded(raw ? SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ABGR8888, 0) : nullptr);
  if (!loaded) {
    error = "cannot read " + pngFile.string() + ": " + IMG_GetError();
    return false;
  }
  raw.reset();
  // The cutting below computes addresses from the sheet's planned size, so a smaller image would
  // be read past its end.
  if (loaded->w != sheet.width * d || loaded->h != sheet.height * d) {
    error = Fmt("%s is %dx%d, expected %dx%d", pngFile.string().c_str(), loaded->w, loaded->h,
                sheet.width * d, sheet.height * d);
    return false;
  }
  for (const Placed& item : sheet.items) {
    if (!SavePicture(loaded.get(), item, options.outDir, d, error)) return false;
  }
  return true;
}

}  // namespace

// The sheet packing uses the same area limit, and main calls this to list the extra files in the
// manifest, so saving and listing must agree. Density has to be 2 because a 2×2 mean gives one
// pixel per unit only then. The area counts, not the shape: 1024x256 qualifies just as 512x512
// does.
bool HasOneDensityCopy(const Picture& picture, int density) {
  return density == 2 && picture.width * picture.height >= 512 * 512;
}

bool RenderPictures(const std::vector<Picture>& pictures, const RenderOptions& options) {
  std::error_code ec;
  fs::create_directories(options.workDir, ec);
  const std::vector<Sheet> sheets = Pack(pictures);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> ok{true};
  std::mutex errorMutex;
  auto worker = [&] {
    // The atomic increment hands each sheet to exactly one thread. After a failure the others
    // finish the sheet they are on and take no more, so files already saved remain.
    for (std::size_t i = next++; i < sheets.size() && ok; i = next++) {
      std::string error;
      if (!RenderSheet(sheets[i], i, options, error)) {
        // Keeps messages from threads that fail together from mixing.
        std::lock_guard lock(errorMutex);
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        ok = false;
      }
    }
  };
  std::vector<std::thread> threads;
  // A job count of zero or less still gets one thread, otherwise nothing would be rendered and the
  // result would be true.
  const int jobs = std::max(1, options.jobs);
  for (int i = 0; i < jobs; ++i) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  return ok;
}

}  // namespace cupful::assetgen
