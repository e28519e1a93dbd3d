// The headless game's screenshots keep their pixels whatever the engine does to draw them
// faster (pictures reduced to the screen's density on load, an RGB888 target, opaque
// pictures copied unblended, pictures drawn straight into the surface): the game's frame is
// compared with the same pictures drawn by the floor program, which loads the full-density
// files and draws them the plain SDL way.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr LoadRgba(const fs::path& file) {
  SurfacePtr raw(IMG_Load(file.string().c_str()));
  return SurfacePtr(raw ? SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ABGR8888, 0) : nullptr);
}

std::string Rgba(std::string colour) { return colour.size() == 7 ? colour + "ff" : colour; }

// The floor's draw list for what the dump shows: each shown node's picture, fill or text.
void AppendDrawList(const nlohmann::json& node, float canvasScale, std::ostream& out) {
  if (!node.value("active", false)) return;
  const auto& rect = node["rect"];
  const std::string box =
      rect[0].dump() + "\t" + rect[1].dump() + "\t" + rect[2].dump() + "\t" + rect[3].dump();
  for (const auto& c : node["components"]) {
    const std::string type = c.value("type", "");
    if (type == "Image") {
      const std::string picture = c.value("picture", "");
      out << (picture.empty() ? "fill\t-" : "picture\t" + picture) << "\t" << box << "\t"
          << Rgba(c.value("color", "#ffffff")) << "\n";
    } else if (type == "Text" && !node.value("text", "").empty()) {
      out << "text\t" << std::lround(c.value("size", 32.0f) * canvasScale) << "\t" << box << "\t"
          << Rgba(c.value("color", "#ffffff")) << "\t" << node.value("text", "") << "\t"
          << c.value("align", "center") << "\n";
    }
  }
  for (const auto& child : node["children"]) AppendDrawList(child, canvasScale, out);
}

class Screenshots : public ::testing::Test {
 protected:
  // A level file holding the first shipped level with the given number of glasses.
  void OneLevelWithGlasses(size_t glasses) {
    std::ifstream in(CUPFUL_LEVEL_FILE);
    const nlohmann::json all = nlohmann::json::parse(in);
    for (const auto& level : all["a"]) {
      if (level["b"].size() != glasses) continue;
      fs::create_directories(dir / "levels/Cfg");
      std::ofstream(dir / "levels/Cfg/levelCfg.json") << nlohmann::json{{"a", {level}}}.dump();
      return;
    }
    FAIL() << "no shipped level has " << glasses << " glasses";
  }

  int Sh(const std::string& cmd) {
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  eng::test::TempDir temp;
  fs::path dir = temp.Path();
};

TEST_F(Screenshots, GameDrawsThePixelsOfThePlainFullDensityPictures) {
  struct Case {
    const char* what;
    int width, height;
    float canvasScale;  // the UI scaler's, matching the width of the 768-unit canvas
  };
  const Case cases[] = {
      {"phone 540x960", 540, 960, 540.0f / 768.0f},
      {"pad 768x1024", 768, 1024, 1.0f},
  };
  OneLevelWithGlasses(15);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const fs::path game = dir / ("game-" + size + ".png"), floor = dir / ("floor-" + size + ".png");
    std::ofstream(dir / "script.txt") << "frames 30\ndump\nscreenshot " << game.string() << "\nquit\n";
    ASSERT_EQ(Sh(Quote(CUPFUL_BINARY) + " --headless --size " + size + " --data-dir " +
                 Quote((dir / ("data-" + size)).string()) + " --resources " +
                 Quote((dir / "levels").string()) + " --script - < " + Quote((dir / "script.txt").string()) +
                 " > " + Quote((dir / "out.txt").string()) + " 2>/dev/null"),
              0);
    std::ifstream out(dir / "out.txt");
    std::string line, dump;
    while (std::getline(out, line))
      if (line.find("\"children\"") != std::string::npos) dump = line;
    ASSERT_FALSE(dump.empty()) << "no dump";
    std::ofstream list(dir / "draw.txt");
    AppendDrawList(nlohmann::json::parse(dump)["node"], c.canvasScale, list);
    list.close();
    ASSERT_EQ(Sh(Quote(CUPFUL_FLOOR) + " --headless --size " + size + " --frames 1 --draw-list " +
                 Quote((dir / "draw.txt").string()) + " --resources " + Quote(CUPFUL_GENERATED_RESOURCES) +
                 " --screenshot " + Quote(floor.string()) + " 2>/dev/null"),
              0);

    const SurfacePtr a = LoadRgba(game), b = LoadRgba(floor);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->w, c.width);
    ASSERT_EQ(a->h, c.height);
    ASSERT_EQ(b->w, a->w);
    ASSERT_EQ(b->h, a->h);
    // Both resize with the same linear filter, but the dump gives the floor its places to a
    // tenth of a pixel, so an edge may land one pixel over: each pixel is compared with the
    // closest of its neighbours in the floor's picture.
    const auto px = [](const SDL_Surface* s, int x, int y) {
      return static_cast<const Uint8*>(s->pixels) + std::clamp(y, 0, s->h - 1) * s->pitch +
             std::clamp(x, 0, s->w - 1) * 4;
    };
    long long sum = 0, far = 0;
    const long long n = static_cast<long long>(a->w) * a->h;
    for (int y = 0; y < a->h; ++y) {
      for (int x = 0; x < a->w; ++x) {
        const Uint8* pa = px(a.get(), x, y);
        int best = 255;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const Uint8* pb = px(b.get(), x + dx, y + dy);
            int worst = 0;
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(pa[k] - pb[k]));
            best = std::min(best, worst);
          }
        sum += best;
        if (best > 24) ++far;
      }
    }
    const double mean = static_cast<double>(sum) / static_cast<double>(n);
    const double farShare = static_cast<double>(far) / static_cast<double>(n);
    EXPECT_LT(mean, 1.0) << "mean difference per pixel";
    EXPECT_LT(farShare, 0.002) << far << " pixels differ by more than 24";
  }
}

}  // namespace
