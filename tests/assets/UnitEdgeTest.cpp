// Light water colours (creams, greys) vanish into light backgrounds unless the unit has an
// edge of its own: every unit's rim must stand out from every background, dark or light.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "AssetFiles.h"
#include "colour_science.h"
#include "draw_animals.h"
#include "engine/render/TextureCache.h"
#include "palette.h"

using namespace cupful::assetgen;

namespace {

constexpr int kD = eng::kPictureDensity;
constexpr int kBackgrounds = 9;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr Load(const std::string& resourcePath) {
  const std::string file = (assets_test::GeneratedRoot() / (resourcePath + ".png")).string();
  SurfacePtr raw(IMG_Load(file.c_str()));
  if (!raw) return nullptr;
  return SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ABGR8888, 0));
}

Rgb8 At(SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return Rgb8{p[0], p[1], p[2]};
}

// The background's average over its middle third, where the glasses stand.
Rgb8 MiddleAverage(SDL_Surface* s) {
  long sum[3] = {0, 0, 0};
  long count = 0;
  for (int y = s->h / 3; y < 2 * s->h / 3; y += 4)
    for (int x = 0; x < s->w; x += 4) {
      const Rgb8 c = At(s, x, y);
      sum[0] += c.r;
      sum[1] += c.g;
      sum[2] += c.b;
      ++count;
    }
  return Rgb8{static_cast<std::uint8_t>(sum[0] / count), static_cast<std::uint8_t>(sum[1] / count),
              static_cast<std::uint8_t>(sum[2] / count)};
}

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

TEST(UnitEdges, EveryUnitsRimStandsOutFromEveryBackground) {
  std::vector<Rgb8> backgrounds;
  for (int b = 1; b <= kBackgrounds; ++b) {
    SurfacePtr bg = Load("UIpicture/game_bg_" + Two(b));
    ASSERT_TRUE(bg) << b;
    backgrounds.push_back(MiddleAverage(bg.get()));
  }
  for (std::string_view skin : kSkinNames) {
    for (int n = 1; n <= kColourCount; ++n) {
      const std::string path = "UIpicture/" + std::string(skin) + "_" + Two(n);
      SurfacePtr unit = Load(path);
      ASSERT_TRUE(unit) << path;
      // Across the rim at the middle of the left side: its outer dark line and inner light one.
      for (size_t b = 0; b < backgrounds.size(); ++b) {
        double best = 0.0;
        for (int x = 0; x < 2 * kD + kD / 2; ++x)
          best = std::max(best, Ciede2000(At(unit.get(), x, 20 * kD), backgrounds[b]));
        EXPECT_GE(best, 25.0) << path << " on game_bg_" << Two(static_cast<int>(b) + 1);
      }
    }
  }
}

}  // namespace
