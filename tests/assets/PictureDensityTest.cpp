// The engine reads a picture's density from its file and sizes "nativeSize" images in
// reference units; the generated pictures must come out at their reference sizes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "AssetFiles.h"
#include "engine/core/Resources.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "png_file.h"

namespace {

// Appends v as four bytes, highest first, as PNG stores its numbers: 5669 becomes 00 00 16 25.
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// Appends one chunk as length, four-letter type, data and checksum. The length counts the data
// alone, so an empty IDAT has length 0 but still takes 12 bytes.
void Chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, 0);  // the reader does not check CRCs
}

// Builds the nine data bytes of a pHYs chunk: pixels per unit across and down, then the unit,
// where 1 means the metre and 0 leaves just a ratio.
std::vector<unsigned char> Phys(std::uint32_t x, std::uint32_t y, unsigned char unit) {
  std::vector<unsigned char> d;
  Put32(d, x);
  Put32(d, y);
  d.push_back(unit);
  return d;
}

// A PNG's header chunks, enough for the density reader.
std::vector<unsigned char> Png(
    const std::vector<std::pair<const char*, std::vector<unsigned char>>>& chunks) {
  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  // The 13 bytes are filler, but their number matters: signature and IHDR take 8 + 25 bytes, and
  // the overlong case below counts on that.
  Chunk(out, "IHDR", std::vector<unsigned char>(13, 1));
  for (const auto& [type, data] : chunks) Chunk(out, type, data);
  return out;
}

TEST(PictureDensity, ReadFromThePngResolution) {
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    int density;
  };
  const std::vector<unsigned char> at144 = Png({{"pHYs", Phys(5669, 5669, 1)}, {"IDAT", {}}});
  // at144 is 66 bytes long and its pHYs data starts at byte 41. Cutting 20 leaves 46 bytes, so the
  // file ends five bytes into the nine of that data.
  const std::vector<unsigned char> truncated(at144.begin(), at144.end() - 20);
  std::vector<unsigned char> overlong = at144;
  overlong[8 + 25 + 3] = 0xff;  // the pHYs chunk's length, after the signature and IHDR
  // Densities are multiples of 72 dpi, stored as pixels per metre: 5669 x 0.0254 is 144 dpi, so 2.
  // 96 dpi would be 1.33 and 300 dpi 4.17, which are not whole densities and fall back to 1.
  const std::vector<Case> cases = {
      {"no resolution", Png({{"IDAT", {}}}), 1},
      {"72 dpi", Png({{"pHYs", Phys(2835, 2835, 1)}}), 1},
      {"144 dpi", at144, 2},
      {"216 dpi", Png({{"pHYs", Phys(8504, 8504, 1)}}), 3},
      {"after other chunks", Png({{"gAMA", {0, 0, 0xb1, 0x8f}}, {"pHYs", Phys(5669, 5669, 1)}}), 2},
      {"96 dpi is no density", Png({{"pHYs", Phys(3780, 3780, 1)}}), 1},
      {"300 dpi print", Png({{"pHYs", Phys(11811, 11811, 1)}}), 1},
      {"aspect ratio only", Png({{"pHYs", Phys(5669, 5669, 0)}}), 1},
      {"unequal axes", Png({{"pHYs", Phys(5669, 2835, 1)}}), 1},
      {"after the pixels", Png({{"IDAT", {}}, {"pHYs", Phys(5669, 5669, 1)}}), 1},
      {"short chunk", Png({{"pHYs", {0, 0, 0x16, 0x25}}}), 1},
      {"cut off", truncated, 1},
      {"length past the end", overlong, 1},
      {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}, 1},
      {"empty", {}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::PngDensity(c.bytes.data(), c.bytes.size()), c.density) << c.what;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

// A texture cache on the software renderer with the generated pictures as resources,
// the way the headless game has it.
class NativeSize : public ::testing::Test {
 protected:
  void SetUp() override {
    // The software renderer draws into this surface, so it is made first and must outlive the
    // renderer.
    target.reset(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(target);
    renderer.reset(SDL_CreateSoftwareRenderer(target.get()));
    ASSERT_TRUE(renderer);
    cache = std::make_unique<eng::TextureCache>(renderer.get());
    // The resource roots are global, so the old ones are kept for TearDown to put back.
    savedRoots = eng::Resources::Roots();
    scratch = dir.Path();
    // The scratch folder as second root lets a test write a picture and then load it by its bare
    // name.
    eng::Resources::SetRoots({assets_test::GeneratedRoot().string(), scratch.string()});
  }
  void TearDown() override {
    eng::Resources::SetRoots(savedRoots);
    // The cache was built on the renderer, so it goes first; target is freed after both, with the
    // fixture.
    cache.reset();
    renderer.reset();
  }

  // Returns the size in reference units that an Image gives its node. nativeSize is switched on
  // before the picture is set, so that it is already in force when the picture arrives. The node
  // lives just for the call.
  eng::Vec2 SizeOf(const std::string& picture) {
    eng::Node node("n");
    auto* image = node.AddComponent<eng::Image>();
    image->nativeSize = true;
    image->SetPicture(picture);
    return {node.size.x, node.size.y};
  }

  std::unique_ptr<SDL_Surface, SurfaceDeleter> target;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
  std::unique_ptr<eng::TextureCache> cache;
  std::vector<std::string> savedRoots;
  eng::test::TempDir dir;
  std::filesystem::path scratch;
};

TEST_F(NativeSize, GeneratedPicturesTakeTheirReferenceSize) {
  struct Case {
    const char* picture;
    float w, h;
  };
  for (const Case& c :
       {Case{"UIpicture/glass", 112, 232}, Case{"UIpicture/mat", 112, 72}, Case{"UIpicture/cat_07", 80, 40},
        Case{"UIpicture/btn_close", 88, 88}, Case{"UIpicture/game_bg_03", 768, 1366}}) {
    const eng::Vec2 size = SizeOf(c.picture);
    EXPECT_EQ(size.x, c.w) << c.picture;
    EXPECT_EQ(size.y, c.h) << c.picture;
  }
}

// A picture made elsewhere without a density mark is taken at one pixel per unit, and one
// the generator writes at another density is divided by that.
TEST_F(NativeSize, FollowsTheDensityInTheFile) {
  std::vector<std::uint8_t> pixels(12 * 6 * 4, 0xff);
  const cupful::assetgen::PngPixels px{pixels.data(), 12, 6, 12 * 4};
  // Twelve by six pixels marked with density 3 must come out as 4 by 2 units.
  ASSERT_TRUE(cupful::assetgen::WritePng((scratch / "at3.png").string(), px, false, 3, nullptr));
  std::unique_ptr<SDL_Surface, SurfaceDeleter> plain(
      SDL_CreateRGBSurfaceWithFormat(0, 12, 6, 32, SDL_PIXELFORMAT_ARGB8888));
  ASSERT_TRUE(plain);
  // IMG_SavePNG is given no density, so this picture's 12 by 6 pixels must stay 12 by 6 units.
  ASSERT_EQ(IMG_SavePNG(plain.get(), (scratch / "plain.png").string().c_str()), 0);
  EXPECT_EQ(SizeOf("at3").x, 4.0f);
  EXPECT_EQ(SizeOf("at3").y, 2.0f);
  EXPECT_EQ(SizeOf("plain").x, 12.0f);
  EXPECT_EQ(SizeOf("plain").y, 6.0f);
}

}  // namespace
