/*
 * Converts colours between hex text, sRGB bytes, linear light and CIELAB, and measures how
 * different two of them look. The byte overload of Ciede2000 joins the parts: each colour passes
 * through SimulateVision and ToLab, and the two Lab values go into the difference formula. The
 * matrices work on linear light, so channels are scaled to 0..1 and linearised first; Mix instead
 * blends the encoded bytes directly. The functions share only constants, so they can be called in
 * any order.
 */
#include "colour_science.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace cupful::assetgen {

namespace {

using Matrix3 = std::array<std::array<double, 3>, 3>;

// In each of the three matrices every row sums to 1 within rounding, so greys stay grey. Negative
// entries can push a result outside 0..1.
constexpr Matrix3 kProtanopia{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix3 kDeuteranopia{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix3 kTritanopia{
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Rounds to the nearest byte, so 0.5 gives 128. The long literals match the type lround returns,
// which std::clamp requires.
std::uint8_t ToByte(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
}

// A straight piece replaces the cube root near zero, where the root is too steep. Both pieces give
// 6/29 at kEpsilon, so there is no jump.
double LabF(double t) {
  constexpr double kEpsilon = 216.0 / 24389.0;
  constexpr double kKappa = 24389.0 / 27.0;
  return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }
double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

std::optional<Rgb8> ParseHexColour(std::string_view text) {
  // The size test comes first so that text[0] is never read from empty text.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::array<int, 6> d{};
  for (std::size_t i = 0; i < 6; ++i) {
    d[i] = HexDigit(text[i + 1]);
    if (d[i] < 0) return std::nullopt;
  }
  // Two digits make one byte: "2b" gives 2 * 16 + 11 = 43.
  return Rgb8{static_cast<std::uint8_t>(d[0] * 16 + d[1]), static_cast<std::uint8_t>(d[2] * 16 + d[3]),
              static_cast<std::uint8_t>(d[4] * 16 + d[5])};
}

std::string ToHex(Rgb8 c) {
  // Seven characters and the terminating zero fill the buffer exactly.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

double SrgbToLinear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double linear) {
  // Clips the out-of-range results of SimulateVision. Pure red seen with deuteranopia gives a blue
  // of -0.0118, which becomes 0.
  linear = std::clamp(linear, 0.0, 1.0);
  return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

Lab ToLab(Rgb8 c) {
  const double r = SrgbToLinear(c.r / 255.0);
  const double g = SrgbToLinear(c.g / 255.0);
  const double b = SrgbToLinear(c.b / 255.0);
  const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
  // Dividing by the white point makes white come out at L 100 with a and b close to 0.
  const double fx = LabF(x / 0.95047);
  const double fy = LabF(y / 1.0);
  const double fz = LabF(z / 1.08883);
  return Lab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

Rgb8 SimulateVision(Rgb8 c, Vision vision) {
  const Matrix3* m = nullptr;
  switch (vision) {
    case Vision::Normal:
      return c;
    case Vision::Deuteranopia:
      m = &kDeuteranopia;
      break;
    case Vision::Protanopia:
      m = &kProtanopia;
      break;
    case Vision::Tritanopia:
      m = &kTritanopia;
      break;
  }
  const std::array<double, 3> lin{SrgbToLinear(c.r / 255.0), SrgbToLinear(c.g / 255.0),
                                  SrgbToLinear(c.b / 255.0)};
  std::array<double, 3> out{};
  for (std::size_t i = 0; i < 3; ++i) {
    out[i] = (*m)[i][0] * lin[0] + (*m)[i][1] * lin[1] + (*m)[i][2] * lin[2];
  }
  return Rgb8{ToByte(LinearToSrgb(out[0])), ToByte(LinearToSrgb(out[1])), ToByte(LinearToSrgb(out[2]))};
}

// Sharma, Wu and Dalal (2005) formulation, with the hue-mean and hue-difference
// branches that their test data is built to exercise.
double Ciede2000(const Lab& x, const Lab& y) {
  const double c1 = std::hypot(x.a, x.b);
  const double c2 = std::hypot(y.a, y.b);
  const double cMean = (c1 + c2) / 2.0;
  const double c7 = std::pow(cMean, 7.0);
  // Stretches the a axis for dull colours: the factor is 1.5 at zero chroma and falls towards 1 as
  // chroma grows.
  const double g = 0.5 * (1.0 - std::sqrt(c7 / (c7 + std::pow(25.0, 7.0))));
  const double a1 = (1.0 + g) * x.a;
  const double a2 = (1.0 + g) * y.a;
  const double cp1 = std::hypot(a1, x.b);
  const double cp2 = std::hypot(a2, y.b);
  auto hueOf = [](double b, double a) {
    if (a == 0.0 && b == 0.0) return 0.0;
    double h = Degrees(std::atan2(b, a));
    return h < 0.0 ? h + 360.0 : h;
  };
  const double hp1 = hueOf(x.b, a1);
  const double hp2 = hueOf(y.b, a2);

  const double dL = y.L - x.L;
  const double dC = cp2 - cp1;
  double dh = 0.0;
  if (cp1 * cp2 != 0.0) {
    // Takes the short way round the hue circle: from 350 to 10 the raw -340 becomes 20.
    dh = hp2 - hp1;
    if (dh > 180.0)
      dh -= 360.0;
    else if (dh < -180.0)
      dh += 360.0;
  }
  const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2.0));

  const double lMean = (x.L + y.L) / 2.0;
  const double cpMean = (cp1 + cp2) / 2.0;
  // A grey has hue 0, so with one grey the undivided sum is already the other colour's hue. For
  // 350 and 10 the last branch gives (360 - 360) / 2 = 0, not the opposite hue 180.
  double hMean = hp1 + hp2;
  if (cp1 * cp2 != 0.0) {
    if (std::abs(hp1 - hp2) <= 180.0)
      hMean /= 2.0;
    else if (hp1 + hp2 < 360.0)
      hMean = (hMean + 360.0) / 2.0;
    else
      hMean = (hMean - 360.0) / 2.0;
  }
  const double t = 1.0 - 0.17 * std::cos(Radians(hMean - 30.0)) + 0.24 * std::cos(Radians(2.0 * hMean)) +
                   0.32 * std::cos(Radians(3.0 * hMean + 6.0)) - 0.20 * std::cos(Radians(4.0 * hMean - 63.0));
  const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
  const double cp7 = std::pow(cpMean, 7.0);
  const double rc = 2.0 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7.0)));
  const double l50 = (lMean - 50.0) * (lMean - 50.0);
  const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
  const double sc = 1.0 + 0.045 * cpMean;
  const double sh = 1.0 + 0.015 * cpMean * t;
  // Never positive, and strongest for saturated colours with a mean hue near 275. It couples the
  // chroma and hue differences, so their signs matter.
  const double rt = -std::sin(Radians(2.0 * dTheta)) * rc;
  const double tl = dL / sl;
  const double tc = dC / sc;
  const double th = dH / sh;
  return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

double Ciede2000(Rgb8 x, Rgb8 y, Vision vision) {
  return Ciede2000(ToLab(SimulateVision(x, vision)), ToLab(SimulateVision(y, vision)));
}

double RelativeLuminance(Rgb8 c) {
  return 0.2126 * SrgbToLinear(c.r / 255.0) + 0.7152 * SrgbToLinear(c.g / 255.0) +
         0.0722 * SrgbToLinear(c.b / 255.0);
}

Rgb8 Mix(Rgb8 a, Rgb8 b, double t) {
  // The subtraction is done in int, so a falling channel works too. Halfway from 0 to 255 rounds
  // to 128.
  auto lerp = [t](std::uint8_t p, std::uint8_t q) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(p + (q - p) * t), 0L, 255L));
  };
  return Rgb8{lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b)};
}

}  // namespace cupful::assetgen
