#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "AssetFiles.h"
#include "draw_animals.h"
#include "engine/render/TextureCache.h"
#include "colour_science.h"
#include "palette.h"

using namespace cupful::assetgen;
using assets_test::GeneratedRoot;
using assets_test::Manifest;

namespace {

// Pixels per reference unit: sizes and places below are in reference units times this.
constexpr int kD = eng::kPictureDensity;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Loads a generated picture as RGBA bytes in memory order.
SurfacePtr Load(const std::string& resourcePath) {
  const std::string file = (GeneratedRoot() / (resourcePath + ".png")).string();
  SurfacePtr raw(IMG_Load(file.c_str()));
  if (!raw) return nullptr;
  // On a little-endian machine ABGR8888 puts the bytes in memory as r, g, b, a, the order At
  // reads. Load can return null, so callers assert the result before using it.
  return SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ABGR8888, 0));
}

struct Pixel {
  std::uint8_t r, g, b, a;
};

// The pixel at (x, y) in pixels.
Pixel At(SDL_Surface* s, int x, int y) {
  // pitch is the row length in bytes and may include padding, so rows step by it and not by w * 4.
  // There is no bounds check: x and y must lie inside the surface.
  const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return Pixel{p[0], p[1], p[2], p[3]};
}

std::string Two(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

TEST(Pictures, ManifestFilesAllExistAndStayUnderTheSizeBudget) {
  // An empty manifest would let the loop below pass without checking a thing.
  ASSERT_FALSE(Manifest().empty()) << "no manifest at " << (GeneratedRoot() / "manifest.txt");
  std::uintmax_t total = 0;
  for (const std::string& file : Manifest()) {
    const auto path = GeneratedRoot() / file;
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << file << " is in the manifest but missing";
    total += std::filesystem::file_size(path);
  }
  // The limit is 15 MiB, or 15,728,640 bytes, over all manifest entries and not just the pictures.
  EXPECT_LT(total, 15u * 1024u * 1024u) << "all assets together take " << total << " bytes";
}

// Every picture is marked with the density the engine divides by, and the manifest
// records the same one; the copies at one pixel per unit are marked 1 and are their full
// picture's size in units.
TEST(Pictures, EveryPictureCarriesTheEngineDensity) {
  EXPECT_EQ(assets_test::ManifestDensity(), kD) << "manifest.txt has no matching \"# density\" line";
  const std::string copies = std::string(eng::kOneDensityFolder) + "/";
  int copiesSeen = 0;
  for (const std::string& file : Manifest()) {
    if (!file.ends_with(".png")) continue;
    const bool copy = file.starts_with(copies);
    std::ifstream in(GeneratedRoot() / file, std::ios::binary);
    // The extra brackets round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // The density is read from the raw file bytes, since a decoded surface does not carry the
    // mark.
    EXPECT_EQ(eng::PngDensity(bytes.data(), bytes.size()), copy ? 1 : kD) << file;
    SurfacePtr s(IMG_Load((GeneratedRoot() / file).string().c_str()));
    ASSERT_TRUE(s) << file;
    EXPECT_TRUE(s->w % kD == 0 && s->h % kD == 0)
        << file << " is " << s->w << "x" << s->h << ", not a whole number of reference units";
    if (!copy) continue;
    ++copiesSeen;
    // Cutting off the folder leaves the path of the full picture. For a copy 768 wide, that one
    // must be 768 * kD wide.
    SurfacePtr full(IMG_Load((GeneratedRoot() / file.substr(copies.size())).string().c_str()));
    ASSERT_TRUE(full) << file << " has no full-density picture";
    EXPECT_EQ(full->w, s->w * kD) << file;
    EXPECT_EQ(full->h, s->h * kD) << file;
  }
  // Without this count, a build that stopped making the copies would still pass.
  EXPECT_GT(copiesSeen, 0) << "the backgrounds have no copy at one pixel per unit";
}

// The sizes the templates are built on, in reference units.
TEST(Pictures, ContractSizes) {
  struct Case {
    std::string path;
    int w;
    int h;
  };
  std::vector<Case> cases = {{"UIpicture/glass", 112, 232},
                             {"UIpicture/glass_front", 112, 232},
                             {"UIpicture/mat", 112, 72},
                             {"UIpicture/white", 8, 8},
                             {"UIpicture/bubble", 64, 64}};
  for (int i = 1; i <= 9; ++i) cases.push_back({"UIpicture/game_bg_" + Two(i), 768, 1366});
  for (std::string_view skin : kSkinNames) {
    for (int n = 1; n <= kColourCount; ++n)
      cases.push_back({"UIpicture/" + std::string(skin) + "_" + Two(n), 80, 40});
  }
  for (const Case& c : cases) {
    SurfacePtr s = Load(c.path);
    ASSERT_TRUE(s) << c.path << ": " << IMG_GetError();
    EXPECT_EQ(s->w, c.w * kD) << c.path;
    EXPECT_EQ(s->h, c.h * kD) << c.path;
  }
}

// Buttons a player taps must be at least 88 reference units both ways.
TEST(Pictures, TappedButtonsAreLargeEnough) {
  for (const char* path : {"btn_undo", "btn_restart", "btn_addglass", "btn_levels", "btn_shop", "btn_setup",
                           "btn_close", "btn_green", "btn_yellow", "btn_coin", "btn_video", "tapBtn1",
                           "tapBtnB1", "setup_vibrate_open", "setup_vibrate_close", "level_item"}) {
    SurfacePtr s = Load(std::string("UIpicture/") + path);
    ASSERT_TRUE(s) << path;
    EXPECT_GE(std::min(s->w, s->h), 88 * kD) << path;
  }
}

// Each unit shows its palette colour at the left edge, and the skins differ.
TEST(Pictures, UnitsShowTheirPaletteColour) {
  for (std::string_view skin : kSkinNames) {
    for (int n = 1; n <= kColourCount; ++n) {
      const std::string path = "UIpicture/" + std::string(skin) + "_" + Two(n);
      SurfacePtr s = Load(path);
      ASSERT_TRUE(s) << path;
      const Pixel p = At(s.get(), 3 * kD, 20 * kD);
      EXPECT_EQ(p.a, 255) << path;
      // File numbers start at 1 and the palette index at 0, hence n - 1. A difference under 6
      // leaves room for shading but is far below the 20 that PaletteTest asks for between two
      // colours in normal vision.
      EXPECT_LT(Ciede2000(Rgb8{p.r, p.g, p.b}, Palette()[static_cast<std::size_t>(n - 1)].rgb), 6.0) << path;
    }
  }
  SurfacePtr cat = Load("UIpicture/cat_05");
  SurfacePtr rabbit = Load("UIpicture/rabbit_05");
  ASSERT_TRUE(cat && rabbit);
  // Compares an area of 36 by 40 units and leaves alpha out. That is 1440 square units, so the
  // threshold of 100 asks for about 7% of the pixels to differ; both grow with kD squared.
  int differing = 0;
  for (int y = 0; y < 40 * kD; ++y) {
    for (int x = 36 * kD; x < 72 * kD; ++x) {
      const Pixel a = At(cat.get(), x, y);
      const Pixel b = At(rabbit.get(), x, y);
      differing += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
    }
  }
  EXPECT_GT(differing, 100 * kD * kD) << "the cat and rabbit motifs look the same";
}

// The front of the glass must leave the slots visible, and the mat must be exactly
// the bottom of the front so a unit moving in the bottom slot looks the same.
TEST(Pictures, GlassFrontShowsSlotsAndMatMatchesItsBottom) {
  SurfacePtr front = Load("UIpicture/glass_front");
  SurfacePtr mat = Load("UIpicture/mat");
  ASSERT_TRUE(front && mat);
  for (int centre : {47, 87, 127, 167}) {
    // Slot centres are measured up from the bottom of the 232-unit glass while pixel rows run
    // down: 47 becomes row 185 and 167 becomes row 65, before scaling by kD.
    const int y = (232 - centre) * kD;
    EXPECT_LT(At(front.get(), 60 * kD, y).a, 128) << "slot centred at " << centre << " is covered";
    EXPECT_LT(At(front.get(), 40 * kD, y).a, 128) << "slot centred at " << centre << " is covered";
  }
  for (int y = 0; y < 72 * kD; ++y) {
    for (int x = 0; x < 112 * kD; ++x) {
      // 160 + 72 = 232, so the mat is laid over the lowest 72 units of the front.
      const Pixel a = At(front.get(), x, 160 * kD + y);
      const Pixel b = At(mat.get(), x, y);
      // Colour does not count where both are fully transparent. ASSERT stops at the first
      // mismatch, where EXPECT could report thousands.
      ASSERT_TRUE(a.a == b.a && (a.a == 0 || (a.r == b.r && a.g == b.g && a.b == b.b)))
          << "mat differs from the glass front at " << x << "," << y;
    }
  }
}

TEST(Pictures, BackgroundsAreOpaqueAndDistinct) {
  std::vector<Pixel> samples;
  for (int i = 1; i <= 9; ++i) {
    SurfacePtr s = Load("UIpicture/game_bg_" + Two(i));
    ASSERT_TRUE(s) << i;
    for (int y : {0, 683, 1365}) EXPECT_EQ(At(s.get(), 384 * kD, y * kD).a, 255) << "background " << i;
    // One pixel stands for the whole background in the comparison below, so two that differ
    // elsewhere but agree at this point fail.
    samples.push_back(At(s.get(), 384 * kD, 300 * kD));
  }
  for (std::size_t i = 0; i < samples.size(); ++i) {
    for (std::size_t j = i + 1; j < samples.size(); ++j) {
      const Rgb8 a{samples[i].r, samples[i].g, samples[i].b};
      const Rgb8 b{samples[j].r, samples[j].g, samples[j].b};
      EXPECT_GT(Ciede2000(a, b), 3.0) << "backgrounds " << i + 1 << " and " << j + 1 << " look alike";
    }
  }
}

TEST(Pictures, WhiteIsPlainWhite) {
  SurfacePtr s = Load("UIpicture/white");
  ASSERT_TRUE(s);
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      const Pixel p = At(s.get(), x, y);
      EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255 && p.a == 255) << x << "," << y;
    }
  }
}

// White text on the HUD's grey pills was faint on light backgrounds. The pill, laid over the
// lightest spot of every background's top band (where the HUD sits), keeps white text at
// WCAG's 4.5:1 or better.
TEST(Pictures, HudPillTextFaintOnLightBackgrounds) {
  struct Sample {
    const char* pill;
    int x, y;  // reference units inside the pill, under its text
  } pills[] = {{"UIpicture/hud_level_bg", 66, 40}, {"UIpicture/coin_bar_bg", 160, 32}};
  auto contrastWithWhite = [](Rgb8 c) { return 1.05 / (RelativeLuminance(c) + 0.05); };
  for (const Sample& sample : pills) {
    SurfacePtr pill = Load(sample.pill);
    ASSERT_TRUE(pill) << sample.pill;
    const Pixel p = At(pill.get(), sample.x * kD, sample.y * kD);
    for (int i = 1; i <= 9; ++i) {
      SurfacePtr bg = Load("UIpicture/game_bg_" + Two(i));
      ASSERT_TRUE(bg) << i;
      double worst = 100.0;
      for (int y = 20; y <= 160; y += 20) {
        for (int x = 0; x < 768; x += 16) {
          const Pixel b = At(bg.get(), x * kD, y * kD);
          const double a = p.a / 255.0;
          auto over = [a](std::uint8_t top, std::uint8_t under) {
            return static_cast<std::uint8_t>(std::lround(top * a + under * (1.0 - a)));
          };
          worst = std::min(worst, contrastWithWhite({over(p.r, b.r), over(p.g, b.g), over(p.b, b.b)}));
        }
      }
      EXPECT_GE(worst, 4.5) << sample.pill << " over background " << i;
    }
  }
}

}  // namespace
