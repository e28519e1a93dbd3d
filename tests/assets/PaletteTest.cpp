/*
 * Guards the palette: its colours must stay apart under normal and simulated vision, and no two
 * may share a symbol or a name. A new or changed colour is measured against all the others, once
 * per entry of kVisions.
 */
#include <gtest/gtest.h>

#include <set>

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

}  // namespace
