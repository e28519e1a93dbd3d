#pragma once

// Colour maths for judging the water palette: sRGB to CIELAB (D65), the
// CIEDE2000 difference, and simulated colour-vision deficiency.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cupful::assetgen {

struct Rgb8 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb8&) const = default;
};

struct Lab {
  double L = 0;
  double a = 0;
  double b = 0;
};

enum class Vision { Normal, Deuteranopia, Protanopia, Tritanopia };

// Parses "#rrggbb"; anything else gives no colour.
std::optional<Rgb8> ParseHexColour(std::string_view text);
std::string ToHex(Rgb8 c);

double SrgbToLinear(double channel);
double LinearToSrgb(double linear);

Lab ToLab(Rgb8 c);
// Full-severity dichromacy after Machado, Oliveira and Fernandes (2009),
// applied in linear RGB and clipped back into the sRGB cube.
Rgb8 SimulateVision(Rgb8 c, Vision vision);
double Ciede2000(const Lab& x, const Lab& y);
double Ciede2000(Rgb8 x, Rgb8 y, Vision vision = Vision::Normal);

// Relative luminance (WCAG) for contrast decisions in the drawings.
double RelativeLuminance(Rgb8 c);

// Mixes a toward b by t in sRGB space; used for tints and shades.
Rgb8 Mix(Rgb8 a, Rgb8 b, double t);

}  // namespace cupful::assetgen
