/*
 * Turns a skin name and three colours into SVG text for one animal motif. AnimalSvg packs the
 * colours into an Ink of ready-made attribute strings, hands it to the drawing function matched to
 * the name, and wraps the returned shapes in a group that moves and scales them into place. SVG
 * paints shapes in the order they are written, so whatever lies behind comes first in each
 * drawing. The %s placeholders are filled by position, so adding or reordering a shape means
 * changing the argument list in step.
 */
#include "draw_animals.h"

#include <cmath>
#include <numbers>

#include "svg_text.h"

namespace cupful::assetgen {

namespace {

// Each face is drawn in a [-1, 1] box. "B" marks body shapes (fill + outline), "D" dark
// details, "L" lighter details (muzzles, inner ears).
struct Ink {
  // Apart from darkHex, the members hold whole SVG attributes rather than colours, so they drop
  // straight into a tag. Only body and mid include a stroke; dark and light shapes have no
  // outline.
  std::string body;
  std::string dark;
  std::string light;
  // The bare colour, for the one place that needs dark as a stroke: the cat's whiskers.
  std::string darkHex;
  // Between body and dark, outlined: large dark areas would vanish on dark water.
  std::string mid;
};

// The whiskers are open lines, so their path already says fill none. Passing k.dark there would
// add a second fill attribute, which XML forbids, so a stroke is built from darkHex instead.
std::string Cat(const Ink& k) {
  return Fmt(
      "<path %s d=\"M-0.78 -0.05 L-0.72 -0.95 L-0.18 -0.58 Q0 -0.64 0.18 -0.58 L0.72 -0.95 L0.78 -0.05 "
      "Q0.86 0.75 0 0.8 Q-0.86 0.75 -0.78 -0.05Z\"/>"
      "<path %s d=\"M-0.62 -0.3 L-0.6 -0.72 L-0.34 -0.52Z M0.62 -0.3 L0.6 -0.72 L0.34 -0.52Z\"/>"
      "<circle %s cx=\"-0.33\" cy=\"0.05\" r=\"0.11\"/><circle %s cx=\"0.33\" cy=\"0.05\" r=\"0.11\"/>"
      "<path %s d=\"M-0.09 0.24 H0.09 L0 0.34Z\"/>"
      "<path fill=\"none\" stroke-width=\"0.045\" stroke-linecap=\"round\" %s "
      "d=\"M-0.95 0.2 L-0.5 0.28 M-0.95 0.42 L-0.5 0.36 M0.95 0.2 L0.5 0.28 M0.95 0.42 L0.5 0.36\"/>",
      k.body.c_str(), k.light.c_str(), k.dark.c_str(), k.dark.c_str(), k.dark.c_str(),
      Fmt("stroke=\"%s\"", k.darkHex.c_str()).c_str());
}

// Horns and ears come before the head so that it covers their inner ends. The patch follows the
// head it lies on, and the nostrils follow the light muzzle, which would otherwise hide them.
std::string Cattle(const Ink& k) {
  return Fmt(
      "<path %s d=\"M-0.5 -0.62 Q-0.78 -0.7 -0.74 -1 Q-0.5 -0.8 -0.3 -0.72Z M0.5 -0.62 Q0.78 -0.7 0.74 -1 "
      "Q0.5 -0.8 0.3 -0.72Z\"/>"
      "<ellipse %s cx=\"-0.78\" cy=\"-0.35\" rx=\"0.26\" ry=\"0.13\" transform=\"rotate(20 -0.78 -0.35)\"/>"
      "<ellipse %s cx=\"0.78\" cy=\"-0.35\" rx=\"0.26\" ry=\"0.13\" transform=\"rotate(-20 0.78 -0.35)\"/>"
      "<path %s d=\"M-0.55 -0.4 Q-0.55 -0.78 0 -0.78 Q0.55 -0.78 0.55 -0.4 L0.5 0.3 H-0.5Z\"/>"
      "<path %s d=\"M0.05 -0.78 Q0.5 -0.78 0.53 -0.45 Q0.3 -0.25 0.12 -0.45Z\"/>"
      "<ellipse %s cx=\"0\" cy=\"0.42\" rx=\"0.62\" ry=\"0.4\"/>"
      "<ellipse %s cx=\"-0.22\" cy=\"0.45\" rx=\"0.08\" ry=\"0.12\"/>"
      "<ellipse %s cx=\"0.22\" cy=\"0.45\" rx=\"0.08\" ry=\"0.12\"/>"
      "<circle %s cx=\"-0.26\" cy=\"-0.2\" r=\"0.1\"/><circle %s cx=\"0.26\" cy=\"-0.2\" r=\"0.1\"/>",
      k.light.c_str(), k.body.c_str(), k.body.c_str(), k.body.c_str(), k.dark.c_str(), k.light.c_str(),
      k.dark.c_str(), k.dark.c_str(), k.dark.c_str(), k.dark.c_str());
}

// A whole body in profile, facing right. The back fin and tail go under the body so their roots
// are hidden, while the flipper comes after the light belly so its full outline shows on top.
std::string Dolphin(const Ink& k) {
  return Fmt(
      "<path %s d=\"M-0.1 -0.45 L-0.28 -0.9 Q0.1 -0.75 0.28 -0.52Z\"/>"
      "<path %s d=\"M-0.72 0.02 L-1 -0.38 Q-0.9 -0.05 -0.82 0.06 Q-0.92 0.2 -1 0.48Z\"/>"
      "<path %s d=\"M-0.8 0.05 C-0.55 -0.55 0.35 -0.72 0.72 -0.3 L0.98 -0.2 Q1 -0.1 0.72 -0.05 "
      "C0.45 0.35 -0.35 0.38 -0.8 0.05Z\"/>"
      "<path %s d=\"M-0.55 0.12 C-0.2 0.3 0.35 0.22 0.6 -0.06 C0.3 0.08 -0.2 0.12 -0.55 0.12Z\"/>"
      "<path %s d=\"M0.02 0.2 L-0.1 0.58 Q0.15 0.45 0.28 0.16Z\"/>"
      "<circle %s cx=\"0.5\" cy=\"-0.28\" r=\"0.09\"/>",
      k.body.c_str(), k.body.c_str(), k.body.c_str(), k.light.c_str(), k.body.c_str(), k.dark.c_str());
}

// The pupils use the light ink because they sit inside the dark eye patches, where dark ones would
// vanish. The two patches tilt by opposite angles, each about its own centre, to stay mirrored.
std::string Panda(const Ink& k) {
  return Fmt(
      "<circle %s cx=\"-0.6\" cy=\"-0.58\" r=\"0.27\"/><circle %s cx=\"0.6\" cy=\"-0.58\" r=\"0.27\"/>"
      "<ellipse %s cx=\"0\" cy=\"0.05\" rx=\"0.86\" ry=\"0.74\"/>"
      "<ellipse %s cx=\"-0.32\" cy=\"0\" rx=\"0.19\" ry=\"0.27\" transform=\"rotate(25 -0.32 0)\"/>"
      "<ellipse %s cx=\"0.32\" cy=\"0\" rx=\"0.19\" ry=\"0.27\" transform=\"rotate(-25 0.32 0)\"/>"
      "<circle %s cx=\"-0.3\" cy=\"-0.04\" r=\"0.07\"/><circle %s cx=\"0.3\" cy=\"-0.04\" r=\"0.07\"/>"
      "<ellipse %s cx=\"0\" cy=\"0.34\" rx=\"0.13\" ry=\"0.09\"/>",
      k.dark.c_str(), k.dark.c_str(), k.body.c_str(), k.dark.c_str(), k.dark.c_str(), k.light.c_str(),
      k.light.c_str(), k.dark.c_str());
}

// The two muzzle circles overlap in the middle (centres 0.38 apart, radii 0.24), and the nose is
// painted over them. The whisker dots inherit their fill from the enclosing group, so four dots
// take one argument.
std::string Seal(const Ink& k) {
  return Fmt(
      "<ellipse %s cx=\"0\" cy=\"0.05\" rx=\"0.86\" ry=\"0.76\"/>"
      "<circle %s cx=\"-0.19\" cy=\"0.36\" r=\"0.24\"/><circle %s cx=\"0.19\" cy=\"0.36\" r=\"0.24\"/>"
      "<ellipse %s cx=\"0\" cy=\"0.16\" rx=\"0.15\" ry=\"0.1\"/>"
      "<circle %s cx=\"-0.36\" cy=\"-0.12\" r=\"0.12\"/><circle %s cx=\"0.36\" cy=\"-0.12\" r=\"0.12\"/>"
      "<g %s><circle cx=\"-0.22\" cy=\"0.36\" r=\"0.035\"/><circle cx=\"-0.12\" cy=\"0.44\" r=\"0.035\"/>"
      "<circle cx=\"0.22\" cy=\"0.36\" r=\"0.035\"/><circle cx=\"0.12\" cy=\"0.44\" r=\"0.035\"/></g>",
      k.body.c_str(), k.light.c_str(), k.light.c_str(), k.dark.c_str(), k.dark.c_str(), k.dark.c_str(),
      k.dark.c_str());
}

// Head and muzzle share the body ink; the muzzle is drawn second, so its outline crosses the head
// and separates the two. The muzzle's top is at y -0.16, which leaves the eyes, ending at -0.3,
// uncovered.
std::string Hippo(const Ink& k) {
  return Fmt(
      "<circle %s cx=\"-0.5\" cy=\"-0.72\" r=\"0.16\"/><circle %s cx=\"0.5\" cy=\"-0.72\" r=\"0.16\"/>"
      "<ellipse %s cx=\"0\" cy=\"-0.28\" rx=\"0.62\" ry=\"0.52\"/>"
      "<ellipse %s cx=\"0\" cy=\"0.36\" rx=\"0.92\" ry=\"0.52\"/>"
      "<ellipse %s cx=\"-0.32\" cy=\"0.26\" rx=\"0.1\" ry=\"0.13\"/>"
      "<ellipse %s cx=\"0.32\" cy=\"0.26\" rx=\"0.1\" ry=\"0.13\"/>"
      "<circle %s cx=\"-0.26\" cy=\"-0.4\" r=\"0.1\"/><circle %s cx=\"0.26\" cy=\"-0.4\" r=\"0.1\"/>",
      k.body.c_str(), k.body.c_str(), k.body.c_str(), k.body.c_str(), k.dark.c_str(), k.dark.c_str(),
      k.dark.c_str(), k.dark.c_str());
}

std::string Hedgehog(const Ink& k) {
  // A crown of spikes around the top of the head.
  std::string spikes = "M-0.92 0.3";
  // Nine spikes need 19 points: odd steps are tips at radius 1, even ones valleys at 0.7, so the
  // crown starts and ends in a valley.
  const int count = 9;
  for (int i = 0; i <= 2 * count; ++i) {
    // Sweeps from 1.05 pi to 1.95 pi; with y pointing down, these angles run over the top from
    // left to right. Step 0 gives the point (-0.678, 0.013), and step 9, the middle tip, lands at
    // y -0.86.
    const double a = std::numbers::pi * (1.05 + 0.9 * i / (2.0 * count));
    const double r = (i % 2) ? 1.0 : 0.7;
    spikes += Fmt(" L%.3f %.3f", r * std::cos(a) * 0.98, r * std::sin(a) * 0.98 + 0.12);
  }
  // Closes the crown along y 0.3; the face ellipse drawn afterwards hides the middle of that edge.
  spikes += " L0.92 0.3Z";
  return Fmt(
      "<path %s d=\"%s\"/>"
      "<ellipse %s cx=\"0\" cy=\"0.28\" rx=\"0.64\" ry=\"0.56\"/>"
      "<circle %s cx=\"-0.24\" cy=\"0.16\" r=\"0.09\"/><circle %s cx=\"0.24\" cy=\"0.16\" r=\"0.09\"/>"
      "<circle %s cx=\"0\" cy=\"0.42\" r=\"0.11\"/>",
      k.mid.c_str(), spikes.c_str(), k.body.c_str(), k.dark.c_str(), k.dark.c_str(), k.dark.c_str());
}

// Each inner ear turns about the centre of its outer ear, not its own, so the pair stays aligned
// when tilted. The head comes after the ears and covers their lower ends.
std::string Rabbit(const Ink& k) {
  return Fmt(
      "<ellipse %s cx=\"-0.3\" cy=\"-0.5\" rx=\"0.19\" ry=\"0.48\" transform=\"rotate(-10 -0.3 -0.5)\"/>"
      "<ellipse %s cx=\"0.3\" cy=\"-0.5\" rx=\"0.19\" ry=\"0.48\" transform=\"rotate(10 0.3 -0.5)\"/>"
      "<ellipse %s cx=\"-0.3\" cy=\"-0.48\" rx=\"0.08\" ry=\"0.32\" transform=\"rotate(-10 -0.3 -0.5)\"/>"
      "<ellipse %s cx=\"0.3\" cy=\"-0.48\" rx=\"0.08\" ry=\"0.32\" transform=\"rotate(10 0.3 -0.5)\"/>"
      "<ellipse %s cx=\"0\" cy=\"0.36\" rx=\"0.7\" ry=\"0.56\"/>"
      "<circle %s cx=\"-0.26\" cy=\"0.28\" r=\"0.09\"/><circle %s cx=\"0.26\" cy=\"0.28\" r=\"0.09\"/>"
      "<path %s d=\"M-0.08 0.46 H0.08 L0 0.54Z\"/>",
      k.body.c_str(), k.body.c_str(), k.light.c_str(), k.light.c_str(), k.body.c_str(), k.dark.c_str(),
      k.dark.c_str(), k.dark.c_str());
}

}  // namespace

std::string AnimalSvg(std::string_view skin, double cx, double cy, double r, Rgb8 fill, Rgb8 line,
                      Rgb8 dark) {
  Ink k;
  // Stroke widths are in the motif's own units and grow with r: at r 16.5 this outline is about
  // 1.5 picture units wide.
  k.body = Fmt("fill=\"%s\" stroke=\"%s\" stroke-width=\"0.09\" stroke-linejoin=\"round\"", Hex(fill).c_str(),
               Hex(line).c_str());
  k.darkHex = Hex(dark);
  k.dark = Fmt("fill=\"%s\"", k.darkHex.c_str());
  k.mid = Fmt("fill=\"%s\" stroke=\"%s\" stroke-width=\"0.07\" stroke-linejoin=\"round\"",
              Hex(Mix(fill, dark, 0.45)).c_str(), Hex(line).c_str());
  k.light = Fmt("fill=\"%s\"", Hex(Tint(fill, 0.55)).c_str());
  std::string shapes;
  // The match is exact, including case, so the names must stay spelled as in kSkinNames, with its
  // capital H in Hedgehog and the plural seals.
  if (skin == "cat")
    shapes = Cat(k);
  else if (skin == "cattle")
    shapes = Cattle(k);
  else if (skin == "dolphin")
    shapes = Dolphin(k);
  else if (skin == "panda")
    shapes = Panda(k);
  else if (skin == "seals")
    shapes = Seal(k);
  else if (skin == "hippopotamus")
    shapes = Hippo(k);
  else if (skin == "Hedgehog")
    shapes = Hedgehog(k);
  else if (skin == "rabbit")
    shapes = Rabbit(k);
  else
    return {};
  // Scaling applies before the move, so with cx 54 and r 16.5 the box's right edge, x 1, lands at
  // 70.5.
  return Fmt("<g transform=\"translate(%.2f %.2f) scale(%.3f)\">", cx, cy, r) + shapes + "</g>";
}

}  // namespace cupful::assetgen
