// Composes the contact sheets of docs/screenshots from the built pictures: every skin
// with every colour, the backgrounds with the UI pieces, and glasses on backgrounds.
// Pictures are shown at reference size (their pixels shrunk by the density, averaging
// so nothing aliases) with short labels. Run through scripts/make_contact_sheets.sh.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "draw_animals.h"
#include "engine/render/Fonts.h"
#include "palette.h"
#include "png_file.h"

namespace fs = std::filesystem;

namespace {

// Lets the early returns below release their surfaces without cleanup code.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Every surface here is ABGR8888: RGBA bytes in memory order, as the PNG writer wants.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ABGR8888;
constexpr SDL_Color kLabelInk{0x2b, 0x3a, 0x67, 255};

// Takes the colour as 0xRRGGBB and fills the sheet fully opaque. The result is null if SDL can't
// create it, so callers test it before drawing.
SurfacePtr NewSheet(int w, int h, Uint32 rgb) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat));
  if (s)
    SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
  return s;
}

// Gives null after a failed read. The conversion matters to Shrink, which reads four bytes per
// pixel whatever the PNG's own layout was.
SurfacePtr LoadPicture(const fs::path& file) {
  SurfacePtr raw(IMG_Load(file.string().c_str()));
  if (!raw) {
    std::fprintf(stderr, "contact sheets: cannot read %s: %s\n", file.string().c_str(), IMG_GetError());
    return nullptr;
  }
  return SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), kFormat, 0));
}

// Box-filtered shrink to w×h, weighting colours by alpha so see-through pixels do not
// darken the edges.
SurfacePtr Shrink(SDL_Surface* src, int w, int h) {
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat));
  if (!out) return nullptr;
  const auto* in = static_cast<const Uint8*>(src->pixels);
  auto* dst = static_cast<Uint8*>(out->pixels);
  for (int y = 0; y < h; ++y) {
    // The source rows for one target row. Shrinking 100 rows to 40 gives 0..2, 2..5 and so on,
    // with the end excluded, so boxes meet without overlap. The max keeps at least one row when
    // the target is larger than the source.
    const int y0 = y * src->h / h;
    const int y1 = std::max(y0 + 1, (y + 1) * src->h / h);
    for (int x = 0; x < w; ++x) {
      const int x0 = x * src->w / w;
      const int x1 = std::max(x0 + 1, (x + 1) * src->w / w);
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          // Rows are stepped by pitch, in bytes, because SDL may pad them.
          const Uint8* p = in + sy * src->pitch + sx * 4;
          r += p[0] * p[3];
          g += p[1] * p[3];
          b += p[2] * p[3];
          a += p[3];
        }
      }
      Uint8* q = dst + y * out->pitch + x * 4;
      // Alpha is averaged over the whole box, but colour only over the alpha found there. One
      // opaque red pixel beside one clear pixel gives full red at alpha 128, not dark red.
      const double n = static_cast<double>((y1 - y0) * (x1 - x0));
      q[0] = a > 0 ? static_cast<Uint8>(r / a + 0.5) : 0;
      q[1] = a > 0 ? static_cast<Uint8>(g / a + 0.5) : 0;
      q[2] = a > 0 ? static_cast<Uint8>(b / a + 0.5) : 0;
      q[3] = static_cast<Uint8>(a / n + 0.5);
    }
  }
  return out;
}

// Draws a picture into the cell, shrunk to fit (and never shown above its reference
// size) and centred; false if missing.
bool Place(SDL_Surface* sheet, const fs::path& file, SDL_Rect cell, int density) {
  SurfacePtr picture = LoadPicture(file);
  if (!picture) return false;
  const double unitsW = static_cast<double>(picture->w) / density;
  const double unitsH = static_cast<double>(picture->h) / density;
  // One factor for both directions keeps the proportions, and the 1.0 stops enlargement. At
  // density 2 a 160x80 picture is 80x40 units and fills an 80x40 cell at k = 1.
  const double k = std::min({1.0, cell.w / unitsW, cell.h / unitsH});
  // A very thin picture could round to zero, and Shrink divides by both sizes.
  SDL_Rect dst{0, 0, std::max(1, static_cast<int>(unitsW * k + 0.5)),
               std::max(1, static_cast<int>(unitsH * k + 0.5))};
  dst.x = cell.x + (cell.w - dst.w) / 2;
  dst.y = cell.y + (cell.h - dst.h) / 2;
  SurfacePtr small = Shrink(picture.get(), dst.w, dst.h);
  if (!small) return false;
  // Blending lets what is already on the sheet show through the picture's clear parts.
  SDL_SetSurfaceBlendMode(small.get(), SDL_BLENDMODE_BLEND);
  return SDL_BlitSurface(small.get(), nullptr, sheet, &dst) == 0;
}

// Labels are a help, not a must: without a font the sheets come out unlabelled.
class Labels {
 public:
  // TTF_Init must have run before this. If no font is found or opened, font_ stays null and the
  // other methods check for that.
  explicit Labels(int pixelSize) {
    const std::string file = fonts_.FileFor(eng::FontKind::Latin);
    if (!file.empty()) font_ = TTF_OpenFont(file.c_str(), pixelSize);
  }
  ~Labels() {
    if (font_) TTF_CloseFont(font_);
  }
  // A copy would close the same font a second time.
  Labels(const Labels&) = delete;
  Labels& operator=(const Labels&) = delete;

  // Writes text centred on x (or starting at x when left is set) with its top at y.
  void Draw(SDL_Surface* sheet, const std::string& text, int x, int y, bool left = false) {
    if (!font_) return;
    SurfacePtr rendered(TTF_RenderUTF8_Blended(font_, text.c_str(), kLabelInk));
    if (!rendered) return;
    SDL_Rect dst{left ? x : x - rendered->w / 2, y, rendered->w, rendered->h};
    SDL_SetSurfaceBlendMode(rendered.get(), SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(rendered.get(), nullptr, sheet, &dst);
  }
  // Zero without a font, so the sheets' layouts leave no room for labels that won't be drawn.
  int Height() const { return font_ ? TTF_FontHeight(font_) : 0; }

 private:
  eng::Fonts fonts_;
  TTF_Font* font_ = nullptr;
};

// The density is the number of picture pixels per reference unit; Place divides by it. The files
// are paths relative to the resources folder.
struct Manifest {
  int density = 1;
  std::vector<std::string> files;
};

// A "# density 2" line sets the density, other lines starting with # are skipped, and the rest are
// file paths. A number that can't be read becomes 1, so nobody divides by zero. A missing file
// gives an empty list, which main reports as a failure.
Manifest ReadManifest(const fs::path& resources) {
  Manifest m;
  std::ifstream in(resources / "manifest.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# density ", 0) == 0)
      m.density = std::max(1, std::atoi(line.c_str() + 10));
    else if (!line.empty() && line[0] != '#')
      m.files.push_back(line);
  }
  return m;
}

bool Save(SDL_Surface* sheet, const fs::path& file) {
  std::string error;
  // Only points at the sheet's pixels, so the sheet must stay alive until WritePng returns.
  const cupful::assetgen::PngPixels px{static_cast<const std::uint8_t*>(sheet->pixels), sheet->w, sheet->h,
                                       sheet->pitch};
  if (cupful::assetgen::WritePng(file.string(), px, true, 1, &error)) return true;
  std::fprintf(stderr, "contact sheets: %s\n", error.c_str());
  return false;
}

// Gives "01" for 1. The picture file names use this form too, so changing it would break loading
// as well as labels.
std::string Two(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// One row per skin and one column per colour. The first picture that can't be placed clears ok,
// which ends the loops and keeps an incomplete sheet from being saved.
bool UnitsSheet(const fs::path& resources, int density, Labels& labels, const fs::path& outFile) {
  constexpr int kCellW = 88;
  constexpr int kCellH = 48;
  constexpr int kLeft = 96;  // room for the skin names
  // Leaves a strip above the grid for the colour numbers, as high as the font needs.
  const int top = 8 + labels.Height();
  const int rows = static_cast<int>(std::size(cupful::assetgen::kSkinNames));
  SurfacePtr sheet = NewSheet(kLeft + cupful::assetgen::kColourCount * kCellW, top + rows * kCellH, 0xe9f2fb);
  bool ok = sheet != nullptr;
  for (int c = 0; c < cupful::assetgen::kColourCount && ok; ++c)
    labels.Draw(sheet.get(), Two(c + 1), kLeft + c * kCellW + 40, 4);
  for (int r = 0; r < rows && ok; ++r) {
    const std::string skin(cupful::assetgen::kSkinNames[r]);
    // The pictures are 40 high, so 20 is their middle, and half the label's height centres the
    // name on it.
    labels.Draw(sheet.get(), skin, 6, top + r * kCellH + 20 - labels.Height() / 2, true);
    for (int c = 0; c < cupful::assetgen::kColourCount && ok; ++c) {
      const std::string name = "UIpicture/" + skin + "_" + Two(c + 1) + ".png";
      ok = Place(sheet.get(), resources / name, SDL_Rect{kLeft + c * kCellW, top + r * kCellH, 80, 40},
                 density);
    }
  }
  return ok && Save(sheet.get(), outFile);
}

// Backgrounds on the first row, then every other picture in a labelled grid.
bool PiecesSheet(const fs::path& resources, const Manifest& manifest, Labels& labels,
                 const fs::path& outFile) {
  std::vector<std::string> pieces;
  for (const std::string& path : manifest.files) {
    const bool picture = path.ends_with(".png");
    // The underscore after the skin's name keeps a skin from also matching pictures whose names
    // merely begin with the same letters.
    const bool unit = std::any_of(
        std::begin(cupful::assetgen::kSkinNames), std::end(cupful::assetgen::kSkinNames),
        [&](std::string_view skin) { return path.starts_with("UIpicture/" + std::string(skin) + "_"); });
    // Units have a sheet of their own and the backgrounds fill the first row, so both are left out
    // of the grid.
    if (picture && !unit && !path.starts_with("UIpicture/game_bg_")) pieces.push_back(path);
  }
  constexpr int kBgW = 192;
  constexpr int kBgH = 342;
  constexpr int kCell = 136;
  constexpr int kColumns = 13;
  const int label = labels.Height();
  // Nine backgrounds with gaps of 8 set the width: 8 + 9 * 200 = 1808. The grid below divides this
  // same width among its columns.
  const int width = 8 + 9 * (kBgW + 8);
  const int gridTop = 16 + kBgH + label + 8;
  const int rowH = kCell + label;
  // Rounds up, so 13 pieces need one row and 14 need two.
  const int gridRows = static_cast<int>((pieces.size() + kColumns - 1) / kColumns);
  SurfacePtr sheet = NewSheet(width, gridTop + gridRows * rowH, 0xdfe8f5);
  bool ok = sheet != nullptr;
  for (int i = 1; i <= 9 && ok; ++i) {
    const int x = 8 + (i - 1) * (kBgW + 8);
    ok = Place(sheet.get(), resources / ("UIpicture/game_bg_" + Two(i) + ".png"), SDL_Rect{x, 8, kBgW, kBgH},
               manifest.density);
    labels.Draw(sheet.get(), "game_bg_" + Two(i), x + kBgW / 2, 8 + kBgH + 2);
  }
  const int cell = (width - 8) / kColumns;
  for (std::size_t i = 0; i < pieces.size() && ok; ++i) {
    const int x = 8 + static_cast<int>(i % kColumns) * cell;
    const int y = gridTop + static_cast<int>(i / kColumns) * rowH;
    ok = Place(sheet.get(), resources / pieces[i], SDL_Rect{x, y, cell - 8, kCell - 8}, manifest.density);
    std::string name = fs::path(pieces[i]).replace_extension().string();
    // Drops the ten characters of the folder name; pieces from other folders keep theirs in the
    // label.
    if (name.starts_with("UIpicture/")) name = name.substr(10);
    labels.Draw(sheet.get(), name, x + (cell - 8) / 2, y + kCell - 6);
  }
  return ok && Save(sheet.get(), outFile);
}

// Glasses standing on four backgrounds: back, units in their slots, front; the last
// glass of each panel holds its top unit lifted, as on the board.
bool GlassSamples(const fs::path& resources, int density, Labels& labels, const fs::path& outFile) {
  constexpr int kPanelW = 420;
  constexpr int kPanelH = 340;
  const int backgrounds[] = {1, 4, 7, 8};
  SurfacePtr sheet = NewSheet(8 + 4 * (kPanelW + 8), kPanelH + 16, 0xffffff);
  bool ok = sheet != nullptr;
  // One row per glass, listed from the bottom unit up. The numbers are colour numbers counted from
  // 1, as in the file names.
  const int contents[3][4] = {{1, 2, 3, 4}, {9, 9, 9, 9}, {17, 20, 16, 5}};
  const fs::path glass = resources / "UIpicture/glass.png";
  const fs::path front = resources / "UIpicture/glass_front.png";
  for (int p = 0; p < 4 && ok; ++p) {
    const int px = 8 + p * (kPanelW + 8);
    SurfacePtr bg = LoadPicture(resources / ("UIpicture/game_bg_" + Two(backgrounds[p]) + ".png"));
    ok = bg != nullptr;
    if (!ok) break;
    // A band of the board's height, shrunk to the panel.
    SDL_Rect band{0, 500 * density, 768 * density, 622 * density};
    // Shrink works on a whole surface, so the band is copied out first. Its 768x622 units have
    // nearly the panel's 420x340 proportions, so the picture isn't visibly stretched.
    SurfacePtr cut(SDL_CreateRGBSurfaceWithFormat(0, band.w, band.h, 32, kFormat));
    ok = cut && SDL_BlitSurface(bg.get(), &band, cut.get(), nullptr) == 0;
    SurfacePtr panel = ok ? Shrink(cut.get(), kPanelW, kPanelH) : nullptr;
    ok = panel != nullptr;
    if (!ok) break;
    SDL_Rect dst{px, 8, kPanelW, kPanelH};
    SDL_BlitSurface(panel.get(), nullptr, sheet.get(), &dst);
    // Takes every second skin, so the four panels use entries 0, 2, 4 and 6 of the list.
    const std::string skin(cupful::assetgen::kSkinNames[static_cast<std::size_t>(p * 2)]);
    for (int g = 0; g < 3 && ok; ++g) {
      const int gx = px + 20 + g * 132;
      const int bottom = 8 + kPanelH - 30;
      const SDL_Rect glassRect{gx, bottom - 232, 112, 232};
      ok = Place(sheet.get(), glass, glassRect, density);
      // Units go over the glass's back and under its front, so the order of these calls is what
      // puts them inside.
      for (int u = 0; u < 4 && ok; ++u) {
        const int lift = (g == 2 && u == 3) ? 70 : 0;
        const fs::path unit = resources / ("UIpicture/" + skin + "_" + Two(contents[g][u]) + ".png");
        // Slot centres are 47, 87, 127 and 167 above the bottom, and the 20 turns a centre into a
        // top edge. The lifted unit's centre is at 237, just above the 232-high glass. The 16
        // centres an 80-wide unit in a 112-wide glass.
        const SDL_Rect slot{gx + 16, bottom - (47 + 40 * u + lift) - 20, 80, 40};
        if (lift == 0)
          ok = Place(sheet.get(), unit, slot, density);
        else
          ok = Place(sheet.get(), front, glassRect, density) && Place(sheet.get(), unit, slot, density);
      }
      // The last glass already got its front before its lifted unit; drawing it again would cover
      // that unit.
      if (ok && g != 2) ok = Place(sheet.get(), front, glassRect, density);
    }
    labels.Draw(sheet.get(), skin + " on game_bg_" + Two(backgrounds[p]), px + 8, 12, true);
  }
  return ok && Save(sheet.get(), outFile);
}

}  // namespace

// Returns 2 for wrong arguments, 1 when a sheet fails and 0 when all three are written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cupful_contact_sheets RESOURCES_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path resources = argv[1];
  const fs::path out = argv[2];
  std::error_code ec;
  // The error code form doesn't throw; if the folder can't be made, writing the first sheet into
  // it fails and is reported there.
  fs::create_directories(out, ec);
  IMG_Init(IMG_INIT_PNG);
  TTF_Init();
  const Manifest manifest = ReadManifest(resources);
  bool ok = !manifest.files.empty();
  if (!ok) std::fprintf(stderr, "contact sheets: no manifest in %s\n", resources.string().c_str());
  {
    // The block ends the life of labels, and so closes its font, before TTF_Quit shuts the library
    // down.
    Labels labels(11);
    // The chain stops at the first failure, so sheets already written stay on disk and the later
    // ones aren't tried.
    ok = ok && UnitsSheet(resources, manifest.density, labels, out / "units_contact_sheet.png") &&
         PiecesSheet(resources, manifest, labels, out / "backgrounds_and_ui_contact_sheet.png") &&
         GlassSamples(resources, manifest.density, labels, out / "glass_samples.png");
  }
  TTF_Quit();
  IMG_Quit();
  if (!ok) {
    std::fprintf(stderr, "contact sheets: failed\n");
    return 1;
  }
  std::printf("contact sheets written to %s\n", out.string().c_str());
  return 0;
}
