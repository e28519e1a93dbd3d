/*
 * Builds the SVG fragment for one Symbol at a chosen place, size and ink. SymbolSvg opens a group
 * that moves the origin to the centre, scales by r and sets the group's colour; Shape then
 * supplies the geometry in unit coordinates. The shapes paint with currentColor, so the ink given
 * once on the group colours fills and strokes alike. Stroke widths are in box units too and grow
 * with r: at r = 7 a 0.34 stroke comes out 2.38 wide.
 */
#include "draw_symbols.h"

#include "svg_text.h"

namespace cupful::assetgen {

namespace {

// Shapes in a [-1, 1] box; filled shapes use F, stroked ones S (stroke 0.34 of the box).
std::string Shape(Symbol symbol) {
  const char* f = "fill=\"currentColor\"";
  const char* s =
      "fill=\"none\" stroke=\"currentColor\" stroke-width=\"0.34\" stroke-linecap=\"round\" "
      "stroke-linejoin=\"round\"";
  switch (symbol) {
    case Symbol::Heart:
      return Fmt(
          "<path %s d=\"M0 0.9 C-0.2 0.72 -1 0.2 -1 -0.3 C-1 -0.78 -0.4 -1.02 0 -0.55 "
          "C0.4 -1.02 1 -0.78 1 -0.3 C1 0.2 0.2 0.72 0 0.9Z\"/>",
          f);
    case Symbol::Star:
      return Fmt(
          "<path %s d=\"M0 -1 L0.29 -0.4 L0.95 -0.31 L0.47 0.15 L0.59 0.81 L0 0.5 L-0.59 0.81 "
          "L-0.47 0.15 L-0.95 -0.31 L-0.29 -0.4Z\" stroke=\"currentColor\" stroke-width=\"0.1\" "
          "stroke-linejoin=\"round\"/>",
          f);
    case Symbol::Dot:
      return Fmt("<circle %s r=\"0.72\"/>", f);
    case Symbol::Triangle:
      return Fmt(
          "<path %s d=\"M0 -0.9 L0.95 0.75 L-0.95 0.75Z\" stroke=\"currentColor\" stroke-width=\"0.16\" "
          "stroke-linejoin=\"round\"/>",
          f);
    case Symbol::Square:
      return Fmt("<rect %s x=\"-0.72\" y=\"-0.72\" width=\"1.44\" height=\"1.44\" rx=\"0.16\"/>", f);
    case Symbol::Diamond:
      return Fmt("<path %s d=\"M0 -1 L0.85 0 L0 1 L-0.85 0Z\"/>", f);
    case Symbol::Plus:
      return Fmt("<path %s d=\"M0 -0.8 V0.8 M-0.8 0 H0.8\"/>", s);
    case Symbol::Cross:
      return Fmt("<path %s d=\"M-0.62 -0.62 L0.62 0.62 M0.62 -0.62 L-0.62 0.62\"/>", s);
    case Symbol::Moon:
      // The first arc runs the long way round the outside and the second returns along the inner
      // edge, which leaves the crescent. Its end points are about 1.48 apart, so the inner radius
      // of 0.75 only just spans them; SVG would enlarge a radius below 0.74.
      return Fmt("<path %s d=\"M0.35 -0.92 A0.95 0.95 0 1 0 0.9 0.45 A0.75 0.75 0 1 1 0.35 -0.92Z\"/>", f);
    case Symbol::Drop:
      return Fmt(
          "<path %s d=\"M0 -1 C0.35 -0.45 0.75 -0.05 0.75 0.3 A0.75 0.7 0 0 1 -0.75 0.3 "
          "C-0.75 -0.05 -0.35 -0.45 0 -1Z\"/>",
          f);
    case Symbol::Bolt:
      return Fmt(
          "<path %s d=\"M0.25 -1 L-0.6 0.15 L-0.05 0.15 L-0.3 1 L0.6 -0.2 L0.05 -0.2 L0.25 -1Z\" "
          "stroke=\"currentColor\" stroke-width=\"0.08\" stroke-linejoin=\"round\"/>",
          f);
    case Symbol::Ring:
      return Fmt("<circle %s r=\"0.62\"/>", s);
    case Symbol::Sparkle:
      return Fmt("<path %s d=\"M0 -1 Q0.12 -0.12 1 0 Q0.12 0.12 0 1 Q-0.12 0.12 -1 0 Q-0.12 -0.12 0 -1Z\"/>",
                 f);
    case Symbol::TwoDots:
      return Fmt("<circle %s cx=\"-0.48\" r=\"0.38\"/><circle %s cx=\"0.48\" r=\"0.38\"/>", f, f);
    case Symbol::Bars:
      return Fmt("<path %s d=\"M-0.75 -0.6 H0.75 M-0.75 0 H0.75 M-0.75 0.6 H0.75\" stroke-width=\"0.26\"/>",
                 s);
    case Symbol::Chevron:
      return Fmt("<path %s d=\"M-0.75 0.4 L0 -0.4 L0.75 0.4\" stroke-width=\"0.38\"/>", s);
    case Symbol::Clover:
      return Fmt(
          "<g %s><circle cx=\"0\" cy=\"-0.45\" r=\"0.42\"/><circle cx=\"0.45\" cy=\"0\" r=\"0.42\"/>"
          "<circle cx=\"0\" cy=\"0.45\" r=\"0.42\"/><circle cx=\"-0.45\" cy=\"0\" r=\"0.42\"/></g>",
          f);
    case Symbol::HalfDisc:
      return Fmt("<path %s d=\"M-0.85 0.35 A0.85 0.85 0 0 1 0.85 0.35Z\"/>", f);
    case Symbol::Frame:
      return Fmt(
          "<rect %s x=\"-0.62\" y=\"-0.62\" width=\"1.24\" height=\"1.24\" rx=\"0.1\" stroke-width=\"0.3\"/>",
          s);
    case Symbol::Hourglass:
      // One path crosses itself at the centre, so its two triangles meet there and both are
      // filled.
      return Fmt(
          "<path %s d=\"M-0.75 -0.85 H0.75 L-0.75 0.85 H0.75Z\" stroke=\"currentColor\" "
          "stroke-width=\"0.12\" stroke-linejoin=\"round\"/>",
          f);
  }
  // Reached only by a value that has no case above. SymbolSvg then returns an empty group, so the
  // symbol is simply absent and no error is raised.
  return {};
}

}  // namespace

// The box reaches 1 from its centre, so r serves directly as the scale factor. The fragment needs
// no defs and can be nested in another scaled group, as MiniGlass does.
std::string SymbolSvg(Symbol symbol, double cx, double cy, double r, Rgb8 ink) {
  return Fmt("<g transform=\"translate(%.2f %.2f) scale(%.3f)\" color=\"%s\">", cx, cy, r, Hex(ink).c_str()) +
         Shape(symbol) + "</g>";
}

}  // namespace cupful::assetgen
