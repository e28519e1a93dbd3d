// The board's pictures: the glass (back and front), the mat, the water units of every
// skin, the confetti of the finish effect and the bubbles of background 7.

#include <string>

#include "art_style.h"
#include "draw_animals.h"
#include "draw_symbols.h"
#include "drawings.h"
#include "palette.h"
#include "svg_text.h"

namespace cupful::assetgen {

namespace {

// Glass geometry (SVG y down, picture 112 × 232, pivot bottom-centre). The units fill
// x 16..96 and y 45..205: slot i is centred 47 + 40 i above the bottom edge.
constexpr int kGlassW = 112;
constexpr int kGlassH = 232;
constexpr int kMatH = 72;

// Outer outline of the glass, open at the top where the rim sits.
const char* kGlassOutline = "M10 18 V194 A32 32 0 0 0 42 226 H70 A32 32 0 0 0 102 194 V18";
const char* kGlassBody = "M10 18 V194 A32 32 0 0 0 42 226 H70 A32 32 0 0 0 102 194 V18Z";

std::string GlassBack() {
  std::string s =
      "<defs>" + VerticalGradient("@tint", style::kWhite, Rgb8{0xd8, 0xee, 0xff}, 0.30, 0.18) + "</defs>";
  // A soft floor shadow so the glass stands on the board.
  s += Fmt("<ellipse cx=\"56\" cy=\"228\" rx=\"44\" ry=\"4\" fill=\"%s\" opacity=\"0.18\"/>",
           Hex(style::kInk).c_str());
  s += Fmt("<path d=\"%s\" fill=\"url(#@tint)\"/>", kGlassBody);
  // The back wall's inner edge, seen through the water gaps.
  s += "<path d=\"M16 24 V190 A26 26 0 0 0 42 216 H70 A26 26 0 0 0 96 190 V24\" fill=\"none\" "
       "stroke=\"#ffffff\" "
       "stroke-opacity=\"0.25\" stroke-width=\"2\"/>";
  return s;
}

// The front: outline, rim, gloss and the thick frosted bottom that hides the bottom
// unit's corners. The mat is the lower 72 pixels of this same drawing.
std::string GlassFront() {
  std::string s = "<defs>" +
                  VerticalGradient("@base", Rgb8{0xf4, 0xfb, 0xff}, Rgb8{0xcf, 0xe6, 0xf7}, 0.96, 0.98) +
                  "</defs>";
  s +=
      Fmt("<path d=\"M10 168 V194 A32 32 0 0 0 42 226 H70 A32 32 0 0 0 102 194 V168Z "
          "M16 168 V191 A14 14 0 0 0 30 205 H82 A14 14 0 0 0 96 191 V168Z\" fill-rule=\"evenodd\" "
          "fill=\"url(#@base)\"/>");
  s += "<path d=\"M30 205 H82\" stroke=\"#ffffff\" stroke-width=\"1.5\" stroke-opacity=\"0.9\"/>";
  s += "<path d=\"M34 216 H78\" stroke=\"#ffffff\" stroke-width=\"3\" stroke-linecap=\"round\" "
       "stroke-opacity=\"0.9\"/>";
  // Two outlines: dark outside for light backgrounds, white inside for dark ones.
  s +=
      Fmt("<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-opacity=\"0.55\" stroke-width=\"7\" "
          "stroke-linecap=\"round\"/>",
          kGlassOutline, Hex(style::kInk).c_str());
  s += Fmt("<path d=\"%s\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"3.5\" stroke-linecap=\"round\"/>",
           kGlassOutline);
  // Rim.
  s +=
      Fmt("<rect x=\"4\" y=\"8\" width=\"104\" height=\"14\" rx=\"7\" fill=\"#ffffff\" stroke=\"%s\" "
          "stroke-opacity=\"0.55\" stroke-width=\"3\"/>",
          Hex(style::kInk).c_str());
  s += "<rect x=\"12\" y=\"11\" width=\"40\" height=\"4\" rx=\"2\" fill=\"#d8eefc\"/>";
  // Gloss on the left wall, over the water.
  s += "<rect x=\"20\" y=\"30\" width=\"6\" height=\"128\" rx=\"3\" fill=\"#ffffff\" opacity=\"0.42\"/>";
  s += "<rect x=\"20\" y=\"164\" width=\"6\" height=\"10\" rx=\"3\" fill=\"#ffffff\" opacity=\"0.42\"/>";
  s += "<rect x=\"86\" y=\"30\" width=\"3\" height=\"40\" rx=\"1.5\" fill=\"#ffffff\" opacity=\"0.3\"/>";
  return s;
}

std::string Unit(std::string_view skin, const WaterColour& colour) {
  const Rgb8 c = colour.rgb;
  std::string s = "<defs>" + VerticalGradient("@water", Tint(c, 0.14), Shade(c, 0.1)) + "</defs>";
  s += "<rect x=\"0\" y=\"0\" width=\"80\" height=\"40\" rx=\"3\" fill=\"url(#@water)\"/>";
  s += Fmt("<rect x=\"0\" y=\"37.5\" width=\"80\" height=\"2.5\" rx=\"1\" fill=\"%s\" opacity=\"0.35\"/>",
           Hex(Shade(c, 0.4)).c_str());
  s += "<rect x=\"4\" y=\"3\" width=\"72\" height=\"3\" rx=\"1.5\" fill=\"#ffffff\" opacity=\"0.3\"/>";
  // An edge that reads on every background: a dark line outside for the light ones (creams,
  // greys on the sky and the meadow), a light line inside it for the dark ones.
  s +=
      Fmt("<rect x=\"0.75\" y=\"0.75\" width=\"78.5\" height=\"38.5\" rx=\"2.5\" fill=\"none\" "
          "stroke=\"%s\" stroke-opacity=\"0.75\" stroke-width=\"1.5\"/>",
          Hex(style::kInk).c_str());
  s += "<rect x=\"2\" y=\"2\" width=\"76\" height=\"36\" rx=\"1.5\" fill=\"none\" stroke=\"#ffffff\" "
       "stroke-opacity=\"0.5\" stroke-width=\"0.75\"/>";
  // The colour's symbol on a white badge.
  s +=
      Fmt("<circle cx=\"18\" cy=\"20.5\" r=\"11.5\" fill=\"#ffffff\" fill-opacity=\"0.94\" stroke=\"%s\" "
          "stroke-opacity=\"0.5\" stroke-width=\"1\"/>",
          Hex(Shade(c, 0.45)).c_str());
  s += SymbolSvg(colour.symbol, 18, 20.5, 7, style::kInk);
  // The skin's animal, in a light tint of the water with a darker outline.
  s += AnimalSvg(skin, 54, 21, 16.5, Tint(c, 0.5), Shade(c, 0.5), Shade(c, 0.72));
  return s;
}

std::string Confetti(int i) {
  const Rgb8 colours[] = {style::kYellow, style::kCoral, style::kSky,
                          style::kGreen,  style::kLilac, Rgb8{0xff, 0x8f, 0xc8}};
  const Rgb8 c = colours[i % 6];
  if (i % 2 == 0) {
    // A flat paper strip, slightly turned.
    return Fmt(
        "<rect x=\"4\" y=\"8\" width=\"24\" height=\"12\" rx=\"2\" fill=\"%s\" transform=\"rotate(%d 16 "
        "14)\"/>"
        "<rect x=\"4\" y=\"8\" width=\"24\" height=\"4\" rx=\"2\" fill=\"#ffffff\" opacity=\"0.35\" "
        "transform=\"rotate(%d 16 14)\"/>",
        Hex(c).c_str(), -12 + 9 * i, -12 + 9 * i);
  }
  // A curled ribbon.
  return Fmt(
      "<path d=\"M4 18 C9 6 13 6 16 14 S23 22 28 10\" fill=\"none\" stroke=\"%s\" stroke-width=\"5\" "
      "stroke-linecap=\"round\"/>",
      Hex(c).c_str());
}

}  // namespace

void AddBoardPictures(std::vector<Picture>& out) {
  out.push_back({"UIpicture/glass", kGlassW, kGlassH, GlassBack(), false});
  out.push_back({"UIpicture/glass_front", kGlassW, kGlassH, GlassFront(), false});
  out.push_back({"UIpicture/mat", kGlassW, kMatH,
                 Fmt("<g transform=\"translate(0 %d)\">", kMatH - kGlassH) + GlassFront() + "</g>", false});
  for (std::string_view skin : kSkinNames) {
    for (int n = 1; n <= kColourCount; ++n) {
      out.push_back({Fmt("UIpicture/%.*s_%02d", static_cast<int>(skin.size()), skin.data(), n), 80, 40,
                     Unit(skin, Palette()[static_cast<std::size_t>(n - 1)]), false});
    }
  }
  for (int i = 1; i <= 6; ++i) {
    out.push_back({Fmt("effect/confetti_%02d", i), 32, 28, Confetti(i - 1), false});
  }
  out.push_back(
      {"UIpicture/bubble", 64, 64,
       "<circle cx=\"32\" cy=\"32\" r=\"28\" fill=\"#ffffff\" fill-opacity=\"0.14\" stroke=\"#ffffff\" "
       "stroke-opacity=\"0.75\" stroke-width=\"3\"/>"
       "<path d=\"M16 26 A17 17 0 0 1 28 14\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"4\" "
       "stroke-linecap=\"round\" stroke-opacity=\"0.9\"/>"
       "<circle cx=\"42\" cy=\"44\" r=\"3\" fill=\"#ffffff\" opacity=\"0.5\"/>",
       false});
}

}  // namespace cupful::assetgen
