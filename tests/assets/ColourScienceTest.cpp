/*
 * Holds the colour maths to known answers: CIEDE2000 differences, sRGB to Lab conversion, hex
 * parsing and simulated colour blindness. The difference is checked against reference values, and
 * the dichromacy test then uses it as its own yardstick. A broken Ciede2000 can therefore fail
 * both tests.
 */
#include <gtest/gtest.h>

#include "colour_science.h"

using namespace cupful::assetgen;

namespace {

struct DeltaCase {
  Lab x;
  Lab y;
  double expected;
};

// Pairs from Sharma, Wu and Dalal's CIEDE2000 test data, chosen to run through the
// hue-wrap and mean-hue branches where implementations usually go wrong.
const DeltaCase kSharmaPairs[] = {
    {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
    {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
    {{50.0, 2.8361, -74.0200}, {50.0, 0.0, -82.7485}, 3.4412},
    {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
    {{50.0, -1.0, 2.0}, {50.0, 0.0, 0.0}, 2.3669},
    {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0009}, 7.1792},
    {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0010}, 7.1792},
    {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
    {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0012}, 7.2195},
    {{50.0, -0.001, 2.49}, {50.0, 0.0009, -2.49}, 4.8045},
    {{50.0, -0.001, 2.49}, {50.0, 0.0011, -2.49}, 4.7461},
    {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
    {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
    {{50.0, 2.5, 0.0}, {61.0, -5.0, 29.0}, 22.8977},
    {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
    {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
    {{50.0, 2.5, 0.0}, {50.0, 3.1736, 0.5854}, 1.0000},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

TEST(ColourScience, Ciede2000MatchesPublishedPairs) {
  for (const DeltaCase& c : kSharmaPairs) {
    // The expected values carry four decimals, hence the 1e-4 margin. It is tight enough to catch
    // the jump from 7.1792 to 7.2195 between two neighbouring pairs whose b differs by just 0.0001
    // (0.0010 against 0.0011).
    EXPECT_NEAR(Ciede2000(c.x, c.y), c.expected, 1e-4)
        << "Lab(" << c.x.L << ", " << c.x.a << ", " << c.x.b << ") vs Lab(" << c.y.L << ", " << c.y.a << ", "
        << c.y.b << ")";
  }
}

TEST(ColourScience, SrgbToLabKnownColours) {
  struct Case {
    Rgb8 rgb;
    Lab lab;
  };
  const Case cases[] = {
      {{255, 255, 255}, {100.0, 0.0, 0.0}}, {{0, 0, 0}, {0.0, 0.0, 0.0}},
      {{255, 0, 0}, {53.24, 80.09, 67.20}}, {{0, 0, 255}, {32.30, 79.19, -107.86}},
      {{128, 128, 128}, {53.59, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    const Lab lab = ToLab(c.rgb);
    // The reference values have two decimals at most, so 0.05 leaves room for rounding and
    // slightly different constants.
    EXPECT_NEAR(lab.L, c.lab.L, 0.05) << ToHex(c.rgb);
    EXPECT_NEAR(lab.a, c.lab.a, 0.05) << ToHex(c.rgb);
    EXPECT_NEAR(lab.b, c.lab.b, 0.05) << ToHex(c.rgb);
  }
}

TEST(ColourScience, HexRoundTripAndRejectsMalformed) {
  EXPECT_EQ(ParseHexColour("#1a2B3c"), (Rgb8{0x1a, 0x2b, 0x3c}));
  EXPECT_EQ(ToHex(Rgb8{0x1a, 0x2b, 0x3c}), "#1a2b3c");
  // In turn: empty, no hash, five digits, seven digits, and a letter outside a to f.
  for (const char* bad : {"", "1a2b3c", "#1a2b3", "#1a2b3cd", "#1g2b3c"}) {
    EXPECT_FALSE(ParseHexColour(bad).has_value()) << bad;
  }
}

// A dichromat keeps greys and the blue-yellow axis but loses red against green.
TEST(ColourScience, SimulatedDichromacyLosesRedGreenOnly) {
  const Rgb8 red{0xd8, 0x4a, 0x3a};
  const Rgb8 green{0x6a, 0x8f, 0x2e};
  const Rgb8 blue{0x30, 0x50, 0xe0};
  const Rgb8 yellow{0xf0, 0xe0, 0x40};
  for (Vision v : {Vision::Deuteranopia, Vision::Protanopia}) {
    for (int g : {0, 60, 128, 200, 255}) {
      const Rgb8 grey{static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(g),
                      static_cast<std::uint8_t>(g)};
      // The simulated grey is compared with the original under normal vision, so a visible tint or
      // a shift in lightness fails.
      EXPECT_LT(Ciede2000(grey, SimulateVision(grey, v)), 1.0) << "grey " << g;
    }
    // The bounds are ratios to the normal difference: red against green must lose more than 60% of
    // it, blue against yellow must keep more than 60%.
    EXPECT_LT(Ciede2000(red, green, v), 0.4 * Ciede2000(red, green));
    EXPECT_GT(Ciede2000(blue, yellow, v), 0.6 * Ciede2000(blue, yellow));
  }
}

}  // namespace
