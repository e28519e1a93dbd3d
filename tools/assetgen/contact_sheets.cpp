// Composes the contact sheets of docs/screenshots from the built pictures: every skin
// with every colour, and the backgrounds with the UI pieces. Run through
// scripts/make_contact_sheets.sh.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "draw_animals.h"
#include "palette.h"

namespace fs = std::filesystem;

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr NewSheet(int w, int h, Uint32 rgb) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (s) SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
  return s;
}

// Draws a picture into the cell, scaled down to fit and centred; false if missing.
bool Place(SDL_Surface* sheet, const fs::path& file, SDL_Rect cell) {
  SurfacePtr picture(IMG_Load(file.string().c_str()));
  if (!picture) {
    std::fprintf(stderr, "contact sheets: cannot read %s: %s\n", file.string().c_str(), IMG_GetError());
    return false;
  }
  const double k = std::min({1.0, static_cast<double>(cell.w) / picture->w, static_cast<double>(cell.h) / picture->h});
  SDL_Rect dst{0, 0, static_cast<int>(picture->w * k), static_cast<int>(picture->h * k)};
  dst.x = cell.x + (cell.w - dst.w) / 2;
  dst.y = cell.y + (cell.h - dst.h) / 2;
  SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
  return SDL_BlitScaled(picture.get(), nullptr, sheet, &dst) == 0;
}

std::vector<std::string> ReadManifest(const fs::path& resources) {
  std::vector<std::string> lines;
  std::ifstream in(resources / "manifest.txt");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

bool UnitsSheet(const fs::path& resources, const fs::path& outFile) {
  constexpr int kCellW = 88;
  constexpr int kCellH = 48;
  const int rows = static_cast<int>(std::size(cupful::assetgen::kSkinNames));
  SurfacePtr sheet = NewSheet(8 + cupful::assetgen::kColourCount * kCellW, 8 + rows * kCellH, 0xe9f2fb);
  bool ok = sheet != nullptr;
  for (int r = 0; r < rows && ok; ++r) {
    const std::string skin(cupful::assetgen::kSkinNames[r]);
    for (int c = 0; c < cupful::assetgen::kColourCount && ok; ++c) {
      char name[64];
      std::snprintf(name, sizeof name, "UIpicture/%s_%02d.png", skin.c_str(), c + 1);
      ok = Place(sheet.get(), resources / name, SDL_Rect{8 + c * kCellW, 8 + r * kCellH, 80, 40});
    }
  }
  return ok && IMG_SavePNG(sheet.get(), outFile.string().c_str()) == 0;
}

// Backgrounds on the first row, then every other UI picture in a grid.
bool PiecesSheet(const fs::path& resources, const fs::path& outFile) {
  std::vector<std::string> pieces;
  for (const std::string& path : ReadManifest(resources)) {
    const bool picture = path.ends_with(".png");
    const bool unit = path.find('_') != std::string::npos &&
                      std::any_of(std::begin(cupful::assetgen::kSkinNames), std::end(cupful::assetgen::kSkinNames),
                                  [&](std::string_view skin) { return path.starts_with("UIpicture/" + std::string(skin) + "_"); });
    if (picture && !unit && !path.starts_with("UIpicture/game_bg_")) pieces.push_back(path);
  }
  constexpr int kBgW = 192;
  constexpr int kBgH = 342;
  constexpr int kCell = 136;
  constexpr int kColumns = 13;
  const int width = 8 + 9 * (kBgW + 8);
  const int gridRows = static_cast<int>((pieces.size() + kColumns - 1) / kColumns);
  SurfacePtr sheet = NewSheet(width, 16 + kBgH + 8 + gridRows * kCell, 0xdfe8f5);
  bool ok = sheet != nullptr;
  for (int i = 1; i <= 9 && ok; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "UIpicture/game_bg_%02d.png", i);
    ok = Place(sheet.get(), resources / name, SDL_Rect{8 + (i - 1) * (kBgW + 8), 8, kBgW, kBgH});
  }
  const int cell = (width - 8) / kColumns;
  for (std::size_t i = 0; i < pieces.size() && ok; ++i) {
    const int col = static_cast<int>(i % kColumns);
    const int row = static_cast<int>(i / kColumns);
    ok = Place(sheet.get(), resources / pieces[i], SDL_Rect{8 + col * cell, 16 + kBgH + 8 + row * kCell, cell - 8, kCell - 8});
  }
  return ok && IMG_SavePNG(sheet.get(), outFile.string().c_str()) == 0;
}

// Glasses standing on four backgrounds: back, units in their slots, front; the last
// glass of each panel holds its top unit lifted, as on the board.
bool GlassSamples(const fs::path& resources, const fs::path& outFile) {
  constexpr int kPanelW = 420;
  constexpr int kPanelH = 340;
  const int backgrounds[] = {1, 4, 7, 8};
  SurfacePtr sheet = NewSheet(8 + 4 * (kPanelW + 8), kPanelH + 16, 0xffffff);
  bool ok = sheet != nullptr;
  const int contents[3][4] = {{1, 2, 3, 4}, {9, 9, 9, 9}, {17, 20, 16, 5}};
  for (int p = 0; p < 4 && ok; ++p) {
    const int px = 8 + p * (kPanelW + 8);
    char name[64];
    std::snprintf(name, sizeof name, "UIpicture/game_bg_%02d.png", backgrounds[p]);
    SurfacePtr bg(IMG_Load((resources / name).string().c_str()));
    ok = bg != nullptr;
    if (!ok) break;
    SDL_Rect src{0, 500, 768, 622};
    SDL_Rect dst{px, 8, kPanelW, kPanelH};
    SDL_BlitScaled(bg.get(), &src, sheet.get(), &dst);
    const std::string skin(cupful::assetgen::kSkinNames[static_cast<std::size_t>(p * 2)]);
    for (int g = 0; g < 3 && ok; ++g) {
      const int gx = px + 20 + g * 132;
      const int bottom = 8 + kPanelH - 30;
      ok = Place(sheet.get(), resources / "UIpicture/glass.png", SDL_Rect{gx, bottom - 232, 112, 232});
      for (int u = 0; u < 4 && ok; ++u) {
        const int lift = (g == 2 && u == 3) ? 70 : 0;
        std::snprintf(name, sizeof name, "UIpicture/%s_%02d.png", skin.c_str(), contents[g][u]);
        const int centre = 47 + 40 * u + lift;
        const SDL_Rect slot{gx + 16, bottom - centre - 20, 80, 40};
        if (lift == 0) ok = Place(sheet.get(), resources / name, slot);
        if (ok && lift != 0) {
          ok = Place(sheet.get(), resources / "UIpicture/glass_front.png", SDL_Rect{gx, bottom - 232, 112, 232}) &&
               Place(sheet.get(), resources / name, slot);
        }
      }
      if (ok && g != 2) ok = Place(sheet.get(), resources / "UIpicture/glass_front.png", SDL_Rect{gx, bottom - 232, 112, 232});
    }
  }
  return ok && IMG_SavePNG(sheet.get(), outFile.string().c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cupful_contact_sheets RESOURCES_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path resources = argv[1];
  const fs::path out = argv[2];
  std::error_code ec;
  fs::create_directories(out, ec);
  IMG_Init(IMG_INIT_PNG);
  const bool ok = UnitsSheet(resources, out / "units_contact_sheet.png") &&
                  PiecesSheet(resources, out / "backgrounds_and_ui_contact_sheet.png") &&
                  GlassSamples(resources, out / "glass_samples.png");
  IMG_Quit();
  if (!ok) {
    std::fprintf(stderr, "contact sheets: failed\n");
    return 1;
  }
  std::printf("contact sheets written to %s\n", out.string().c_str());
  return 0;
}
