#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "palette.h"

using namespace cupful::assetgen;

namespace {

// Twenty colours cannot all be 20 apart for a dichromat (the best a search found is
// about 14.8); there the symbols carry the difference.
struct VisionCase {
  Vision vision;
  const char* name;
  double minimum;
};

const VisionCase kVisions[] = {
    {Vision::Normal, "normal vision", 20.0},
    {Vision::Deuteranopia, "deuteranopia", 14.0},
    {Vision::Protanopia, "protanopia", 14.0},
};

TEST(Palette, EveryPairOfColoursIsFarApart) {
  const auto& colours = Palette();
  for (const VisionCase& v : kVisions) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
      // Starting at i + 1 visits a pair once and never compares a colour with itself, which would
      // give 0.
      for (std::size_t j = i + 1; j < colours.size(); ++j) {
        EXPECT_GE(Ciede2000(colours[i].rgb, colours[j].rgb, v.vision), v.minimum)
            << "colours " << i + 1 << " (" << colours[i].name << ") and " << j + 1 << " (" << colours[j].name
            << ") under " << v.name;
      }
    }
  }
}

TEST(Palette, EveryColourHasItsOwnSymbolAndName) {
  std::set<Symbol> symbols;
  std::set<std::string_view> names;
  for (const WaterColour& c : Palette()) {
    // insert().second is false when the value was already in the set, so the later of two
    // duplicates is the one reported.
    EXPECT_TRUE(symbols.insert(c.symbol).second) << c.name << " shares the symbol " << SymbolName(c.symbol);
    EXPECT_TRUE(names.insert(c.name).second) << c.name << " is named twice";
    EXPECT_NE(SymbolName(c.symbol), "unknown") << c.name;
  }
}

// The smallest difference among the palette's first k colours, under normal vision.
double PrefixMinimum(std::size_t k) {
  const auto& colours = Palette();
  double least = 1e9;
  for (std::size_t i = 0; i < k; ++i)
    for (std::size_t j = i + 1; j < k; ++j)
      least = std::min(least, Ciede2000(colours[i].rgb, colours[j].rgb));
  return least;
}

// A level of k colours is shown in the palette's first k colours (the board numbers them in
// order). On 13-colour levels the dark colours looked alike; now the first ten are all at least
// 25 apart, and each count's smallest difference is listed.
TEST(Palette, TheFirstColoursOfEveryLevelAreFarApart) {
  std::ifstream in(std::string(CUPFUL_SOURCE_DIR) + "/resources/Cfg/levelCfg.json");
  ASSERT_TRUE(in) << "the shipped level file";
  const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(file.is_object() && file["a"].is_array());
  std::map<std::size_t, int> levelsByCount;
  for (const auto& level : file["a"]) {
    std::set<int> colours;
    for (const auto& glass : level["b"])
      for (const auto& unit : glass["c"]) colours.insert(unit.get<int>());
    ++levelsByCount[colours.size()];
  }
  ASSERT_FALSE(levelsByCount.empty());
  for (std::size_t k = 2; k <= Palette().size(); ++k) {
    const double least = PrefixMinimum(k);
    const auto it = levelsByCount.find(k);
    const int levels = it == levelsByCount.end() ? 0 : it->second;
    std::printf("%2zu colours: smallest CIEDE2000 %.1f (%d levels)\n", k, least, levels);
    RecordProperty("min_de2000_" + std::to_string(k) + "_colours", std::to_string(least));
    if (k <= 10) {
      EXPECT_GE(least, 25.0) << "the first " << k << " colours";
    }
  }
  EXPECT_LE(levelsByCount.rbegin()->first, Palette().size())
      << "a level uses more colours than the palette has";
}

}  // namespace
