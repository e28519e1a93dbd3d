// Every UI piece: HUD buttons and badges, panels and their buttons, tabs, switches,
// tutorial cards, the hand and finger, coins, the chest bar, icons and the app icon.
// All share one look: rounded shapes, a darker lip under each button, a top gloss,
// white icons with round caps, one soft shadow.

#include <string>

#include "art_style.h"
#include "round_button.h"
#include "draw_animals.h"
#include "draw_symbols.h"
#include "drawings.h"
#include "palette.h"
#include "svg_text.h"

namespace cupful::assetgen {

namespace {

using namespace style;

// Builds the interface pictures as strings of SVG markup and appends each one, with its name and
// size, to the caller's list. AddUiPictures is the entry point and calls small builders for
// buttons, panels, coins, glasses and chests. They return fragments that are joined by plain
// concatenation, so what comes later in a string is painted on top. A fragment that refers to an
// id such as @shadow or @face needs the matching definition in the same picture, which Defs or a
// local defs block supplies. Icons pass through Icon, which places and colours the unit-box
// drawing returned by IconPath.
const std::string kInkHex = Hex(kInk);

// Icons drawn in a [-1, 1] box, white strokes of width 0.2 unless said otherwise.
std::string IconPath(const std::string& name) {
  // Both attribute sets paint with currentColor, so a drawing takes the colour that Icon sets on
  // the surrounding group and the same icon serves for white, coral or grey.
  const char* st =
      "fill=\"none\" stroke=\"currentColor\" stroke-width=\"0.2\" stroke-linecap=\"round\" "
      "stroke-linejoin=\"round\"";
  const char* fl = "fill=\"currentColor\"";
  if (name == "undo")
    return Fmt(
        "<path %s d=\"M-0.55 -0.2 H0.25 A0.5 0.5 0 0 1 0.25 0.8 H-0.2\"/>"
        "<path %s d=\"M-0.3 -0.55 L-0.72 -0.2 L-0.3 0.15\"/>",
        st, st);
  // The large-arc flag makes the arc go the long way round, clockwise from the right side to the
  // upper right. The arrowhead's tip at (0.42, -0.52) sits just past the arc's end at (0.3,
  // -0.55), so moving one means moving the other.
  if (name == "restart")
    return Fmt(
        "<path %s d=\"M0.62 0.1 A0.64 0.64 0 1 1 0.3 -0.55\"/><path %s d=\"M0.1 -0.8 L0.42 -0.52 L0.12 "
        "-0.22\"/>",
        st, st);
  // The glass spans only -0.5 to 0.4 across, left of centre, to leave the upper right corner for
  // the plus sign centred at (0.62, -0.35).
  if (name == "addglass")
    return Fmt(
        "<path %s d=\"M-0.5 -0.75 V0.45 A0.3 0.3 0 0 0 -0.2 0.75 H0.1 A0.3 0.3 0 0 0 0.4 0.45 V-0.75\" "
        "stroke-width=\"0.17\"/>"
        "<rect %s x=\"-0.38\" y=\"0.05\" width=\"0.66\" height=\"0.55\" rx=\"0.12\" opacity=\"0.6\"/>"
        "<path %s d=\"M0.62 -0.6 V-0.1 M0.37 -0.35 H0.87\" stroke-width=\"0.17\"/>",
        st, fl, st);
  if (name == "levels")
    return Fmt(
        "<rect %s x=\"-0.72\" y=\"-0.72\" width=\"0.6\" height=\"0.6\" rx=\"0.14\"/>"
        "<rect %s x=\"0.12\" y=\"-0.72\" width=\"0.6\" height=\"0.6\" rx=\"0.14\"/>"
        "<rect %s x=\"-0.72\" y=\"0.12\" width=\"0.6\" height=\"0.6\" rx=\"0.14\"/>"
        "<rect %s x=\"0.12\" y=\"0.12\" width=\"0.6\" height=\"0.6\" rx=\"0.14\" opacity=\"0.6\"/>",
        fl, fl, fl, fl);
  if (name == "shop")
    return Fmt(
        "<path %s d=\"M-0.68 -0.28 H0.68 L0.56 0.72 H-0.56Z\" stroke-width=\"0.17\"/>"
        "<path %s d=\"M-0.32 -0.28 V-0.45 A0.32 0.32 0 0 1 0.32 -0.45 V-0.28\" stroke-width=\"0.17\"/>",
        st, st);
  // A gear: eight teeth around a thick ring.
  if (name == "setup") {
    std::string teeth;
    // The rotation names no centre and so turns about the origin, which is the middle of the icon
    // box. Steps of 45 degrees spread the eight teeth over the full circle.
    for (int i = 0; i < 8; ++i) {
      teeth += Fmt(
          "<rect x=\"-0.15\" y=\"-0.9\" width=\"0.3\" height=\"0.36\" rx=\"0.07\" transform=\"rotate(%d)\"/>",
          i * 45);
    }
    // The ring of radius 0.42 and stroke 0.3 reaches out to 0.57, while the teeth start at 0.54
    // from the centre. The overlap of 0.03 keeps teeth and ring joined; a thinner ring would leave
    // them floating.
    return Fmt("<g %s>%s</g><circle r=\"0.42\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"0.3\"/>",
               fl, teeth.c_str());
  }
  if (name == "video")
    return Fmt(
        "<rect %s x=\"-0.85\" y=\"-0.5\" width=\"1.15\" height=\"1\" rx=\"0.2\"/>"
        "<path %s d=\"M0.38 -0.08 L0.9 -0.42 V0.42 L0.38 0.08Z\"/>",
        fl, fl);
  // The stroke has the same colour as the fill and serves to round the triangle's corners. It also
  // adds 0.06 around the outline.
  if (name == "play")
    return Fmt(
        "<path %s d=\"M-0.4 -0.62 L0.62 0 L-0.4 0.62Z\" stroke=\"currentColor\" stroke-width=\"0.12\" "
        "stroke-linejoin=\"round\"/>",
        fl);
  if (name == "close")
    return Fmt("<path %s d=\"M-0.5 -0.5 L0.5 0.5 M0.5 -0.5 L-0.5 0.5\" stroke-width=\"0.28\"/>", st);
  if (name == "check")
    return Fmt("<path %s d=\"M-0.55 0.02 L-0.15 0.42 L0.58 -0.4\" stroke-width=\"0.26\"/>", st);
  if (name == "sound")
    return Fmt(
        "<path %s d=\"M-0.8 -0.28 H-0.45 L0.02 -0.68 V0.68 L-0.45 0.28 H-0.8Z\" stroke=\"currentColor\" "
        "stroke-width=\"0.1\" stroke-linejoin=\"round\"/>"
        "<path %s d=\"M0.3 -0.3 A0.42 0.42 0 0 1 0.3 0.3 M0.52 -0.56 A0.78 0.78 0 0 1 0.52 0.56\" "
        "stroke-width=\"0.15\"/>",
        fl, st);
  if (name == "music")
    return Fmt(
        "<path %s d=\"M-0.22 0.5 V-0.62 L0.62 -0.8 V0.32\" stroke-width=\"0.16\"/>"
        "<ellipse %s cx=\"-0.42\" cy=\"0.52\" rx=\"0.28\" ry=\"0.22\"/><ellipse %s cx=\"0.42\" cy=\"0.34\" "
        "rx=\"0.28\" ry=\"0.22\"/>",
        st, fl, fl);
  if (name == "vibrate")
    return Fmt(
        "<rect %s x=\"-0.34\" y=\"-0.72\" width=\"0.68\" height=\"1.44\" rx=\"0.16\" stroke-width=\"0.16\"/>"
        "<path %s d=\"M-0.62 -0.35 L-0.78 -0.18 L-0.62 0 L-0.78 0.18 L-0.62 0.35 M0.62 -0.35 L0.78 -0.18 "
        "L0.62 0 "
        "L0.78 0.18 L0.62 0.35\" stroke-width=\"0.12\"/>",
        st, st);
  if (name == "paw")
    return Fmt(
        "<g %s><ellipse cx=\"0\" cy=\"0.3\" rx=\"0.45\" ry=\"0.38\"/><circle cx=\"-0.55\" cy=\"-0.18\" "
        "r=\"0.2\"/>"
        "<circle cx=\"-0.22\" cy=\"-0.55\" r=\"0.21\"/><circle cx=\"0.22\" cy=\"-0.55\" r=\"0.21\"/>"
        "<circle cx=\"0.55\" cy=\"-0.18\" r=\"0.2\"/></g>",
        fl);
  if (name == "picture")
    return Fmt(
        "<rect %s x=\"-0.82\" y=\"-0.62\" width=\"1.64\" height=\"1.24\" rx=\"0.2\" stroke-width=\"0.16\"/>"
        "<path %s d=\"M-0.62 0.45 L-0.2 -0.05 L0.1 0.25 L0.32 0.05 L0.62 0.45Z\"/><circle %s cx=\"0.35\" "
        "cy=\"-0.28\" r=\"0.14\"/>",
        st, fl, fl);
  // The arcs at both ends run against the clock, so they cut half-round notches into the ticket
  // instead of bulging out of it. The dashed tear line is translucent black rather than
  // currentColor, so it shows as a darker shade of whatever colour the ticket has.
  if (name == "ticket")
    return Fmt(
        "<path %s d=\"M-0.85 -0.5 H0.85 V-0.18 A0.18 0.18 0 0 0 0.85 0.18 V0.5 H-0.85 V0.18 A0.18 0.18 0 0 0 "
        "-0.85 -0.18Z\"/><path d=\"M0.3 -0.4 V0.4\" stroke=\"#000\" stroke-opacity=\"0.25\" "
        "stroke-width=\"0.08\" "
        "stroke-dasharray=\"0.12 0.1\"/>",
        fl);
  // The shackle's legs end at -0.1, slightly below the body's top edge at -0.12, and the body is
  // painted second, so the joint is hidden.
  if (name == "lock")
    return Fmt(
        "<path %s d=\"M-0.38 -0.1 V-0.38 A0.38 0.38 0 0 1 0.38 -0.38 V-0.1\" stroke-width=\"0.18\"/>"
        "<rect %s x=\"-0.6\" y=\"-0.12\" width=\"1.2\" height=\"0.9\" rx=\"0.18\"/>",
        st, fl);
  // The letters are real text, unlike the other icons' shapes, so their look depends on the
  // renderer having the DejaVu Sans font.
  if (name == "noad")
    return Fmt(
        "<circle %s r=\"0.72\" stroke-width=\"0.18\"/><path %s d=\"M-0.5 0.5 L0.5 -0.5\" "
        "stroke-width=\"0.18\"/>"
        "<text x=\"0\" y=\"0.12\" text-anchor=\"middle\" font-family=\"DejaVu Sans\" font-weight=\"bold\" "
        "font-size=\"0.45\" %s>AD</text>",
        st, st, fl);
  // An unknown name is not reported: the result is empty, Icon wraps it in an empty group, and the
  // picture comes out without its icon. Check the spelling here when adding a button.
  return {};
}

// Places a unit-box icon with its centre at (cx, cy) and r as its half-size. Stroke widths scale
// with it: in a 112-unit button r is 26.88, so the usual 0.2 stroke becomes about 5.4 units. It
// defines no ids, so it can be added to any picture, more than once.
std::string Icon(const std::string& name, double cx, double cy, double r, Rgb8 colour) {
  return Fmt("<g transform=\"translate(%.2f %.2f) scale(%.3f)\" color=\"%s\">", cx, cy, r,
             Hex(colour).c_str()) +
         IconPath(name) + "</g>";
}

// Opens a picture with the shared shadow filter plus any gradients passed in. Call it once per
// picture: a second call would define @shadow twice. That is why pieces meant to be laid over
// others, such as CoinFace, Icon and MiniGlass, do not call it.
std::string Defs(const std::string& inner) {
  return "<defs>" + ShadowFilter("@shadow", kShadowDy, kShadowBlur, kShadowOpacity) + inner + "</defs>";
}

}  // namespace

// A round button: darker lip, face with a light top, gloss, icon.
std::string RoundButton(int size, Rgb8 colour, const std::string& icon, Rgb8 iconColour) {
  // The margin of 8 leaves room for the lip and the shadow. For size 112 the centre is 56 and the
  // radius 48, so the lip's lowest point is 56 + 3 + 48 = 107.
  const double c = size / 2.0;
  const double r = size / 2.0 - 8;
  std::string s = Defs(VerticalGradient("@face", Tint(colour, 0.18), colour));
  // The dark disc lies 3 below the centre and the face 1 above it, with equal radii, so a crescent
  // 4 units deep shows at the bottom as the lip. Only this disc casts the shadow; the face must be
  // painted after it.
  s += Fmt("<g filter=\"url(#@shadow)\"><circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"%s\"/></g>", c,
           c + 3, r, Hex(Shade(colour, 0.25)).c_str());
  s += Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"url(#@face)\"/>", c, c - 1, r);
  s += Fmt("<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"%.1f\" ry=\"%.1f\" fill=\"#ffffff\" opacity=\"0.3\"/>", c,
           c - r * 0.55, r * 0.6, r * 0.28);
  // The icon is centred on the raised face, not on the picture, hence c - 1. HintButton in
  // draw_hud.cpp passes an empty icon and draws its own at this same place and scale, so a change
  // to either number must be made there too.
  if (!icon.empty()) s += Icon(icon, c, c - 1, r * 0.56, iconColour);
  return s;
}

namespace {

// A wide button with half-round ends. Without an icon the face stays empty, and callers add their
// own drawing, as the coin offer and the shop tabs do.
std::string PillButton(int w, int h, Rgb8 colour, const std::string& icon = {}) {
  // At h = 96 the radius is 42, a little over half of the face's height of 82, so the ends come
  // out fully round whatever the height.
  const double r = (h - 12) / 2.0;
  std::string s = Defs(VerticalGradient("@face", Tint(colour, 0.2), colour));
  // Lip and face have the same size, but the lip starts at y 8 and the face at y 3, so 5 units of
  // the darker colour show below.
  s +=
      Fmt("<g filter=\"url(#@shadow)\"><rect x=\"4\" y=\"8\" width=\"%d\" height=\"%d\" rx=\"%.1f\" "
          "fill=\"%s\"/></g>",
          w - 8, h - 14, r, Hex(Shade(colour, 0.25)).c_str());
  s += Fmt("<rect x=\"4\" y=\"3\" width=\"%d\" height=\"%d\" rx=\"%.1f\" fill=\"url(#@face)\"/>", w - 8,
           h - 14, r);
  // The gloss is inset by the end radius on both sides, which keeps it on the straight part of the
  // pill. Its width is w - 2r, so w must be larger than h - 12.
  s +=
      Fmt("<rect x=\"%.1f\" y=\"8\" width=\"%.1f\" height=\"%.1f\" rx=\"%.1f\" fill=\"#ffffff\" "
          "opacity=\"0.28\"/>",
          r, w - 2 * r, (h - 14) * 0.3, (h - 14) * 0.15);
  // The icon sits near the left end and leaves the rest free. For h = 96 its centre is (52, 44),
  // and 44 is the middle of the face, not of the picture. The coin on btn_coin uses the same
  // height.
  if (!icon.empty()) s += Icon(icon, 4 + r + 6, 3 + (h - 14) / 2.0, r * 0.6, kWhite);
  return s;
}

// A panel of any size: the margins, corner radii and line widths are fixed, and only the straight
// edges grow with w and h.
std::string Panel(int w, int h) {
  std::string s = Defs(VerticalGradient("@panel", kWhite, kCream));
  // The body stops 10 units above the picture's bottom but starts 4 below its top, since the
  // shadow falls downwards and would otherwise be cut off.
  s +=
      Fmt("<g filter=\"url(#@shadow)\"><rect x=\"6\" y=\"4\" width=\"%d\" height=\"%d\" rx=\"36\" "
          "fill=\"url(#@panel)\" "
          "stroke=\"%s\" stroke-opacity=\"0.18\" stroke-width=\"%.0f\"/></g>",
          w - 12, h - 14, kInkHex.c_str(), kStroke);
  // This inner border runs 16 units inside the body on all four sides. Dashes 2 long with round
  // caps on a stroke of 2 look like a row of small beads.
  s +=
      Fmt("<rect x=\"22\" y=\"20\" width=\"%d\" height=\"%d\" rx=\"26\" fill=\"none\" stroke=\"%s\" "
          "stroke-opacity=\"0.25\" stroke-width=\"2\" stroke-dasharray=\"2 8\" stroke-linecap=\"round\"/>",
          w - 44, h - 46, Hex(kYellow).c_str());
  return s;
}

// A coin built from layers: a dark disc moved down for the rim, a bright face moved up, an inner
// ring, a glint and a star. All offsets are fractions of r, and the lowest point is cy + 1.08r.
// With r = 28 and cy = 32 that is 62.2, which still fits the 64-unit picture.
std::string CoinFace(double cx, double cy, double r) {
  return Fmt(
      "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"#e9a513\"/>"
      "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"#ffd23f\"/>"
      "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"none\" stroke=\"#f2b21d\" stroke-width=\"%.1f\"/>"
      "<path d=\"M%.1f %.1f l%.1f %.1f\" stroke=\"#ffffff\" stroke-width=\"%.1f\" stroke-linecap=\"round\" "
      "opacity=\"0.8\"/>"
      "<g transform=\"translate(%.1f %.1f) scale(%.2f)\" fill=\"#f2a60c\"><path d=\"M0 -1 L0.29 -0.4 L0.95 "
      "-0.31 "
      "L0.47 0.15 L0.59 0.81 L0 0.5 L-0.59 0.81 L-0.47 0.15 L-0.95 -0.31 L-0.29 -0.4Z\"/></g>",
      cx, cy + r * 0.08, r, cx, cy - r * 0.04, r * 0.92, cx, cy - r * 0.04, r * 0.7, r * 0.08, cx - r * 0.55,
      cy - r * 0.25, r * 0.2, -r * 0.3, r * 0.12, cx, cy - r * 0.02, r * 0.42);
}

// The pointing hand of the tutorial: index finger up, tip at the top-left corner area.
std::string Hand(int w, int h) {
  std::string s = Defs("");
  // The outline is drawn on a 120×160 grid and stretched to w × h, line width included. At 96×128
  // both factors are 0.8 and the stroke of 5 becomes 4. Sizes with another ratio than 3:4 would
  // distort the hand.
  s += Fmt(
      "<g filter=\"url(#@shadow)\" transform=\"scale(%.3f %.3f)\" stroke=\"%s\" stroke-width=\"5\" "
      "stroke-linejoin=\"round\" fill=\"#ffffff\">"
      "<path d=\"M38 14 a13 13 0 0 1 26 0 V64 l10 -2 a12 12 0 0 1 14 8 l4 -1 a12 12 0 0 1 14 9 a12 12 0 0 1 "
      "12 12 V112 a40 40 0 0 1 -40 40 H58 a30 30 0 0 1 -24 -12 L10 106 a12 12 0 0 1 18 -16 l10 10Z\"/>"
      "<path d=\"M74 62 V88 M92 70 V90\" fill=\"none\"/>"
      "</g>",
      w / 120.0, h / 160.0, kInkHex.c_str());
  // The blue mark on the fingertip is outside the scaled group, so its grid coordinates are scaled
  // by hand. Its middle, x 51, matches the middle of the finger, which runs from 38 to 64. If the
  // finger moves in the path above, move this too.
  s += Fmt(
      "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" rx=\"%.1f\" fill=\"%s\" opacity=\"0.8\"/>",
      47 * w / 120.0, 6 * h / 160.0, 8 * w / 120.0, 14 * h / 160.0, 4 * w / 120.0, Hex(kSky).c_str());
  return s;
}

// A speech balloon whose tail points down or up. The body has the same height either way, h - 30,
// and only moves to make room for the tail.
std::string Balloon(int w, int h, bool tailDown) {
  std::string s = Defs("");
  const int bodyH = h - 24;
  // For h = 200 the body covers 4 to 174 with the tail below it, or 22 to 192 with the tail above.
  const int top = tailDown ? 4 : 22;
  s +=
      Fmt("<g filter=\"url(#@shadow)\" fill=\"#ffffff\" stroke=\"%s\" stroke-opacity=\"0.3\" "
          "stroke-width=\"%.0f\">"
          "<rect x=\"6\" y=\"%d\" width=\"%d\" height=\"%d\" rx=\"28\"/></g>",
          kInkHex.c_str(), kStroke, top, w - 12, bodyH - 6);
  // The tail starts 2 units inside the body and is painted later, without an outline, so its white
  // covers the body's border at the join. For h = 200 its base is at y 172 and its tip at 192.
  if (tailDown) {
    s += Fmt("<path d=\"M%d %d l22 20 l10 -20Z\" fill=\"#ffffff\"/>", w / 2 - 16, top + bodyH - 8);
  } else {
    s += Fmt("<path d=\"M%d %d l-22 -20 l-10 20Z\" fill=\"#ffffff\"/>", w / 2 + 16, top + 2);
  }
  return s;
}

// Here y is the baseline of the letters, not their middle, and the anchor decides which part of
// the line x refers to. The text goes into the markup unescaped, so it must not contain characters
// such as & or <.
std::string Text(double x, double y, double size, const std::string& text, Rgb8 colour,
                 const char* anchor = "middle") {
  return Fmt(
      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"%s\" font-family=\"DejaVu Sans\" font-weight=\"bold\" "
      "font-size=\"%.1f\" fill=\"%s\">%s</text>",
      x, y, anchor, size, Hex(colour).c_str(), text.c_str());
}

// A tiny glass with units for the tutorial cards and the app icon.
std::string MiniGlass(double x, double y, double scale, const std::vector<int>& colours, bool lifted) {
  // Colours are listed from the bottom up, as palette numbers starting at 1. An empty list draws
  // an empty glass, and four units fill it.
  std::string s = Fmt("<g transform=\"translate(%.1f %.1f) scale(%.3f)\">", x, y, scale);
  s += "<path d=\"M10 18 V194 A32 32 0 0 0 42 226 H70 A32 32 0 0 0 102 194 V18Z\" fill=\"#ffffff\" "
       "fill-opacity=\"0.35\"/>";
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // Units are 40 high and stack upwards from 165: tops at 165, 125, 85 and 45 for four of them.
    // A fifth would start at 5, above the rim at 18. When lifted, only the last unit moves: the
    // third one goes from 85 to 15, clear of the unit below it.
    const double top = 165 - 40.0 * static_cast<double>(i) - ((lifted && i + 1 == colours.size()) ? 70 : 0);
    // Palette numbers start at 1 and the table at 0. A colour of 0 would turn into a huge unsigned
    // index, so callers must not use it for an empty place.
    const Rgb8 c = Palette()[static_cast<std::size_t>(colours[i] - 1)].rgb;
    s += Fmt("<rect x=\"16\" y=\"%.1f\" width=\"80\" height=\"40\" rx=\"3\" fill=\"%s\"/>", top,
             Hex(c).c_str());
    // The white disc behind the symbol keeps the ink readable on dark units as well. Its radius of
    // 11 leaves a margin around the symbol's half-size of 7.
    s += Fmt("<circle cx=\"34\" cy=\"%.1f\" r=\"11\" fill=\"#ffffff\" opacity=\"0.9\"/>", top + 20);
    s += SymbolSvg(Palette()[static_cast<std::size_t>(colours[i] - 1)].symbol, 34, top + 20, 7, kInk);
  }
  s += Fmt(
      "<path d=\"M10 18 V194 A32 32 0 0 0 42 226 H70 A32 32 0 0 0 102 194 V18\" fill=\"none\" stroke=\"%s\" "
      "stroke-width=\"8\" stroke-opacity=\"0.6\" stroke-linecap=\"round\"/>"
      "<path d=\"M10 18 V194 A32 32 0 0 0 42 226 H70 A32 32 0 0 0 102 194 V18\" fill=\"none\" "
      "stroke=\"#ffffff\" "
      "stroke-width=\"4\" stroke-linecap=\"round\"/></g>",
      kInkHex.c_str());
  return s;
}

// One of the three lesson cards; step must be 1, 2 or 3, because it indexes the text table
// directly. The English words become part of the picture, so changing them means drawing the cards
// again.
std::string TutorialCard(int step) {
  constexpr int w = 520;
  constexpr int h = 200;
  std::string s = Balloon(w, h, true);
  const char* lines[3][2] = {{"Tap a glass", "to pick up its top colour"},
                             {"Tap another glass", "to pour onto the same colour"},
                             {"Keep going!", "Sort each colour into one glass"}};
  if (step == 1) {
    s += MiniGlass(24, 22, 0.62, {1, 2, 2}, true);
  } else if (step == 2) {
    // The pair shows a legal pour: the left glass has colour 2 on top, and so does the right one.
    // The arrow that follows links the two rims, so its coordinates depend on both glass
    // positions.
    s += MiniGlass(16, 22, 0.62, {1, 2}, false);
    s += MiniGlass(92, 22, 0.62, {2, 2}, false);
    s +=
        Fmt("<path d=\"M62 40 Q100 8 138 40\" fill=\"none\" stroke=\"%s\" stroke-width=\"5\" "
            "stroke-linecap=\"round\"/>"
            "<path d=\"M126 30 L140 42 L124 48\" fill=\"none\" stroke=\"%s\" stroke-width=\"5\" "
            "stroke-linecap=\"round\" "
            "stroke-linejoin=\"round\"/>",
            Hex(kYellow).c_str(), Hex(kYellow).c_str());
  } else {
    // The finished state: four units of one colour and a green tick beside the glass.
    s += MiniGlass(24, 22, 0.62, {2, 2, 2, 2}, false);
    s += Icon("check", 130, 50, 20, kGreen);
  }
  // The text is centred on tx. At step 2 the second glass reaches to about x 158, against about 90
  // for the single glass, so the lines move 20 units to the right.
  const double tx = step == 2 ? 340 : 320;
  s += Text(tx, 82, 30, lines[step - 1][0], kInk);
  s += Text(tx, 122, 20, lines[step - 1][1], Shade(kMuted, 0.35));
  return s;
}

// A switch whose state shows in three ways: the track's colour, the knob's side and the icon on
// the knob. It is laid out for 160×88 only, the size its callers register.
std::string Toggle(bool on) {
  constexpr int w = 160;
  constexpr int h = 88;
  const Rgb8 track = on ? kGreen : kMuted;
  std::string s = Defs("");
  s += Fmt("<rect x=\"8\" y=\"16\" width=\"%d\" height=\"%d\" rx=\"28\" fill=\"%s\"/>", w - 16, h - 32,
           Hex(Shade(track, 0.2)).c_str());
  s += Fmt("<rect x=\"8\" y=\"14\" width=\"%d\" height=\"%d\" rx=\"27\" fill=\"%s\"/>", w - 16, h - 34,
           Hex(track).c_str());
  // Both knob positions are 44 units from their end, at x 44 or 116. The knob's radius of 30 is
  // larger than half the track's height, so it stands out above and below.
  const double kx = on ? w - 44 : 44;
  s += Fmt("<g filter=\"url(#@shadow)\"><circle cx=\"%.0f\" cy=\"42\" r=\"30\" fill=\"#ffffff\"/></g>", kx);
  s += Icon(on ? "check" : "close", kx, 42, 14, on ? kGreen : Shade(kMuted, 0.2));
  return s;
}

// With track set this draws the empty groove, flat with a thin border; otherwise the glossy
// filling. Both are made at the same picture size, and the filling is inset by 4 instead of 2, so
// it lies inside the groove when the two are stacked.
std::string Bar(int w, int h, Rgb8 fill, bool track) {
  std::string s;
  if (track) {
    s +=
        Fmt("<rect x=\"2\" y=\"2\" width=\"%d\" height=\"%d\" rx=\"%d\" fill=\"%s\" stroke=\"%s\" "
            "stroke-opacity=\"0.2\" "
            "stroke-width=\"2\"/>",
            w - 4, h - 4, (h - 4) / 2, Hex(fill).c_str(), kInkHex.c_str());
  } else {
    s += "<defs>" + VerticalGradient("@bar", Tint(fill, 0.25), fill) + "</defs>";
    // The radii and gloss sizes are whole numbers, rounded down. At h = 28 the bar's radius is 10,
    // and the gloss is 5 high with a radius of 2. Its width of w - h, starting at h / 2, keeps it
    // centred and off the round ends.
    s +=
        Fmt("<rect x=\"4\" y=\"4\" width=\"%d\" height=\"%d\" rx=\"%d\" fill=\"url(#@bar)\"/>"
            "<rect x=\"%d\" y=\"7\" width=\"%d\" height=\"%d\" rx=\"%d\" fill=\"#ffffff\" opacity=\"0.35\"/>",
            w - 8, h - 8, (h - 8) / 2, h / 2, w - h, (h - 8) / 4, (h - 8) / 8);
  }
  return s;
}

// The chest in five states: 1 closed, 2 closed and shining (ready), 3 opening,
// 4 open with coins, 5 open and empty.
std::string Chest(int state) {
  // Painting order makes the chest: halo, body, contents, bands, then the lid. Coordinates are
  // fixed for a 128-unit square.
  std::string s = Defs("");
  const std::string wood = "#c9783a";
  const std::string woodDark = "#9b5426";
  const std::string band = "#ffc93c";
  // The halo is added before the shadow group opens, so it lies behind the chest and casts no
  // shadow. States 1 and 5 go without it.
  if (state == 2 || state == 3 || state == 4) {
    s += "<circle cx=\"64\" cy=\"62\" r=\"58\" fill=\"#fff3b0\" opacity=\"0.65\"/>";
  }
  s += "<g filter=\"url(#@shadow)\">";
  // Body.
  s +=
      Fmt("<rect x=\"16\" y=\"62\" width=\"96\" height=\"52\" rx=\"10\" fill=\"%s\" stroke=\"%s\" "
          "stroke-width=\"4\"/>",
          wood.c_str(), woodDark.c_str());
  // The dark strip overlaps the top of the body and reads as the open inside. Coins are added on
  // top of it only in state 4, so states 4 and 5 differ by the coins and the halo.
  if (state >= 4) {
    s += Fmt("<rect x=\"22\" y=\"58\" width=\"84\" height=\"14\" rx=\"6\" fill=\"%s\"/>", woodDark.c_str());
    if (state == 4) s += CoinFace(48, 58, 12) + CoinFace(68, 54, 13) + CoinFace(84, 60, 11);
  }
  s += Fmt("<rect x=\"16\" y=\"80\" width=\"96\" height=\"10\" fill=\"%s\"/>", band.c_str());
  s +=
      Fmt("<rect x=\"56\" y=\"74\" width=\"16\" height=\"22\" rx=\"4\" fill=\"%s\" stroke=\"%s\" "
          "stroke-width=\"3\"/>",
          band.c_str(), woodDark.c_str());
  // Lid: closed, lifted a little, or thrown open.
  if (state <= 2) {
    // The closed lid reaches down to y 64, 2 units over the body's top edge at 62, so no gap shows
    // between them.
    s += Fmt(
        "<path d=\"M16 64 V48 A24 24 0 0 1 40 24 H88 A24 24 0 0 1 112 48 V64Z\" fill=\"%s\" stroke=\"%s\" "
        "stroke-width=\"4\" stroke-linejoin=\"round\"/><rect x=\"16\" y=\"44\" width=\"96\" height=\"9\" "
        "fill=\"%s\"/>",
        wood.c_str(), woodDark.c_str(), band.c_str());
  } else if (state == 3) {
    // The same lid as above, raised by 8 and turned 14 degrees against the clock about (16, 60) at
    // the left edge. The left side acts as the hinge, while the right end rises by about 23 units.
    s +=
        Fmt("<g transform=\"rotate(-14 16 60)\"><path d=\"M16 56 V40 A24 24 0 0 1 40 16 H88 A24 24 0 0 1 112 "
            "40 V56Z\" "
            "fill=\"%s\" stroke=\"%s\" stroke-width=\"4\" stroke-linejoin=\"round\"/>"
            "<rect x=\"16\" y=\"36\" width=\"96\" height=\"9\" fill=\"%s\"/></g>",
            wood.c_str(), woodDark.c_str(), band.c_str());
  } else {
    // The scale applies before the shift, so y becomes 0.8y - 2 and the lid ends up between about
    // 4 and 44. It is painted in the dark wood colour, as the inner side is what shows.
    s +=
        Fmt("<path d=\"M18 58 L10 20 A10 10 0 0 1 20 8 H108 A10 10 0 0 1 118 20 L110 58Z\" fill=\"%s\" "
            "stroke=\"%s\" "
            "stroke-width=\"4\" stroke-linejoin=\"round\" transform=\"translate(0 -2) scale(1 0.8)\"/>",
            woodDark.c_str(), woodDark.c_str());
  }
  s += "</g>";
  // The sparkle comes after the shadow group has closed, so it stays in front of the lid and has
  // no shadow.
  if (state == 2) {
    s += "<path transform=\"translate(100 26) scale(10)\" d=\"M0 -1 Q0.12 -0.12 1 0 Q0.12 0.12 0 1 Q-0.12 "
         "0.12 -1 0 "
         "Q-0.12 -0.12 0 -1Z\" fill=\"#ffffff\"/>";
  }
  return s;
}

// Twelve rays and a disc share one gradient. It is fitted to the box of each shape it fills, so
// every ray and the disc fade to nothing at their own edges and the glow has no hard outline.
std::string Glow(int size) {
  const double c = size / 2.0;
  std::string s =
      Fmt("<defs><radialGradient id=\"@g\"><stop offset=\"0\" stop-color=\"#fff7c2\" stop-opacity=\"0.95\"/>"
          "<stop offset=\"0.45\" stop-color=\"#ffe27a\" stop-opacity=\"0.45\"/>"
          "<stop offset=\"1\" stop-color=\"#ffd23f\" stop-opacity=\"0\"/></radialGradient></defs>");
  std::string rays;
  for (int i = 0; i < 12; ++i) {
    // A ray is 0.24c wide at its far end, an angle of about 14 degrees. With one ray every 30
    // degrees, the gaps are slightly wider than the rays.
    rays += Fmt("<path d=\"M0 0 L-%.1f -%.1f L%.1f -%.1f Z\" transform=\"rotate(%d)\"/>", c * 0.12, c,
                c * 0.12, c, i * 30);
  }
  s += Fmt("<g transform=\"translate(%.1f %.1f)\" fill=\"url(#@g)\">%s</g>", c, c, rays.c_str());
  s += Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"url(#@g)\"/>", c, c, c * 0.6);
  return s;
}

std::string SkinCard(int id) {
  std::string s = Defs("");
  s +=
      Fmt("<g filter=\"url(#@shadow)\"><rect x=\"8\" y=\"6\" width=\"184\" height=\"180\" rx=\"28\" "
          "fill=\"#ffffff\" "
          "stroke=\"%s\" stroke-opacity=\"0.2\" stroke-width=\"%.0f\"/></g>",
          kInkHex.c_str(), kStroke);
  // Card 0 belongs to no skin and shows a question mark. It must return here, because the lookup
  // below uses id - 1 as its index.
  if (id == 0) {
    s += Fmt("<rect x=\"20\" y=\"18\" width=\"160\" height=\"156\" rx=\"20\" fill=\"%s\"/>",
             Hex(kMuted).c_str());
    s += Text(100, 124, 80, "?", kWhite);
    return s;
  }
  const std::string_view skin = kSkinNames[id - 1];
  // A stack of three units of the skin under a big face of its animal.
  const int colours[3] = {id % 20 + 1, (id * 7) % 20 + 1, (id * 13 + 5) % 20 + 1};
  // The remainder plus one keeps each palette number between 1 and 20, and the multipliers spread
  // the three apart: id 1 gives 2, 8 and 19, and id 8 gives 9, 17 and 10. The first of them also
  // tints the large face.
  const Rgb8 c = Palette()[static_cast<std::size_t>(colours[0] - 1)].rgb;
  s += Fmt("<rect x=\"20\" y=\"18\" width=\"160\" height=\"156\" rx=\"20\" fill=\"%s\"/>",
           Hex(Tint(kSky, 0.75)).c_str());
  s += AnimalSvg(skin, 100, 70, 44, Tint(c, 0.45), Shade(c, 0.45), Shade(c, 0.7));
  // The units stand side by side at x 32, 80 and 128, each 40 wide with gaps of 8. That leaves 12
  // units free at either side of the blue field. The faces take lighter and darker shades of their
  // unit's colour to stay visible on it.
  for (int i = 0; i < 3; ++i) {
    const Rgb8 u = Palette()[static_cast<std::size_t>(colours[i] - 1)].rgb;
    const double x = 32 + i * 48;
    s += Fmt("<rect x=\"%.0f\" y=\"128\" width=\"40\" height=\"34\" rx=\"6\" fill=\"%s\"/>", x,
             Hex(u).c_str());
    s += AnimalSvg(skin, x + 20, 145, 13, Tint(u, 0.5), Shade(u, 0.5), Shade(u, 0.72));
  }
  return s;
}

// The icon's drawing is laid out on a 512 grid and scaled to size, while the background uses size
// directly because it lies outside the scaled group. A mixed glass stands beside a sorted one.
std::string AppIcon(int size) {
  std::string s =
      Fmt("<defs>%s</defs>", VerticalGradient("@bg", Rgb8{0x8f, 0xd3, 0xff}, Rgb8{0x5a, 0x9c, 0xf5}).c_str());
  s += Fmt("<rect width=\"%d\" height=\"%d\" rx=\"%d\" fill=\"url(#@bg)\"/>", size, size, size / 5);
  const double k = size / 512.0;
  s += Fmt("<g transform=\"scale(%.4f)\">", k);
  s += "<circle cx=\"256\" cy=\"230\" r=\"210\" fill=\"#ffffff\" opacity=\"0.15\"/>";
  s += MiniGlass(70, 100, 1.25, {1, 7, 3}, false);
  s += MiniGlass(300, 100, 1.25, {12, 12, 12, 12}, false);
  s += "</g>";
  return s;
}

}  // namespace

// Appends to out and leaves what is already there. The size given to add and the size given to the
// builder are separate arguments and must agree: builders lay out to the edges of their box, so a
// mismatch would cut the drawing or leave it off centre.
void AddUiPictures(std::vector<Picture>& out) {
  auto add = [&out](std::string path, int w, int h, std::string body) {
    out.push_back({"UIpicture/" + path, w, h, std::move(body), false});
  };
  // HUD.
  add("btn_undo", 112, 112, RoundButton(112, kSky, "undo"));
  add("btn_restart", 112, 112, RoundButton(112, kSky, "restart"));
  add("btn_addglass", 112, 112, RoundButton(112, kSky, "addglass"));
  add("btn_levels", 112, 112, RoundButton(112, kLilac, "levels"));
  add("btn_shop", 112, 112, RoundButton(112, kYellow, "shop"));
  add("btn_setup", 112, 112, RoundButton(112, kLilac, "setup"));
  // A white disc of radius 21 under a coloured one of 17 gives a rim 4 units wide. The number
  // itself is not part of the picture.
  add("badge_count", 48, 48,
      "<circle cx=\"24\" cy=\"24\" r=\"21\" fill=\"#ffffff\"/><circle cx=\"24\" cy=\"24\" r=\"17\" fill=\"" +
          Hex(kCoral) + "\"/>");
  // The play triangle's centre of mass lies slightly left of its box's centre, so it is placed at
  // x 25 instead of 24 to look centred.
  add("badge_video", 48, 48,
      "<circle cx=\"24\" cy=\"24\" r=\"21\" fill=\"#ffffff\"/><circle cx=\"24\" cy=\"24\" r=\"17\" fill=\"" +
          Hex(kYellow) + "\"/>" + Icon("play", 25, 24, 9, kWhite));
  // The circle at (56, 55) with radius 48 is exactly the face of a 112-unit RoundButton, so the
  // mask darkens the face and leaves the lip showing. Keep it in step with the numbers there.
  add("addglass_mask", 112, 112,
      Fmt("<circle cx=\"56\" cy=\"55\" r=\"48\" fill=\"%s\" opacity=\"0.72\"/>", kInkHex.c_str()) +
          Icon("check", 56, 55, 26, kWhite));
  // The HUD's pills carry white text over any background, from near-white to dark: a dark
  // fill that keeps white text above 4.5:1 even over white, and a light rim against dark.
  add("hud_level_bg", 132, 80,
      Fmt("<rect x=\"3\" y=\"3\" width=\"126\" height=\"74\" rx=\"30\" fill=\"%s\" fill-opacity=\"%.2f\" "
          "stroke=\"#ffffff\" stroke-opacity=\"0.6\" stroke-width=\"3\"/>",
          kInkHex.c_str(), kHudPillOpacity));
  // The pill starts at x 22, so the coin, centred at x 30 with radius 28, covers its left end and
  // sticks out beyond it.
  add("coin_bar_bg", 276, 64,
      Fmt("<rect x=\"22\" y=\"7\" width=\"251\" height=\"50\" rx=\"25\" fill=\"%s\" fill-opacity=\"%.2f\" "
          "stroke=\"#ffffff\" stroke-opacity=\"0.6\" stroke-width=\"3\"/>",
          kInkHex.c_str(), kHudPillOpacity) +
          CoinFace(30, 32, 28));
  // Offers and panels.
  add("btn_coin", 240, 96, PillButton(240, 96, kGreen, "") + CoinFace(46, 44, 24));
  add("btn_video", 240, 96, PillButton(240, 96, kYellow, "video"));
  add("panel_bg", 640, 800, Panel(640, 800));
  add("panel_bg_short", 640, 300, Panel(640, 300));
  add("panel_small", 560, 440, Panel(560, 440));
  // A ribbon: at half height the ends cut in from x 20 to 36 and from 380 to 364, which gives the
  // swallowtail shape.
  add("panel_title", 400, 88,
      Defs("") + Fmt("<g filter=\"url(#@shadow)\"><path d=\"M20 14 H380 L364 44 L380 74 H20 L36 44Z\" "
                     "fill=\"%s\"/></g>"
                     "<path d=\"M40 18 H360\" stroke=\"#ffffff\" stroke-opacity=\"0.4\" stroke-width=\"4\" "
                     "stroke-linecap=\"round\"/>",
                     Hex(kCoral).c_str()));
  add("btn_green", 280, 104, PillButton(280, 104, kGreen));
  add("btn_yellow", 280, 104, PillButton(280, 104, kYellow));
  add("btn_blue", 280, 104, PillButton(280, 104, kSky));
  add("btn_close", 88, 88, RoundButton(88, kCoral, "close"));
  // A tip must stand out over anything, dark rows included: an almost opaque dark pill with a
  // light rim.
  add("tip_bg", 700, 88,
      Fmt("<rect x=\"4\" y=\"4\" width=\"692\" height=\"80\" rx=\"40\" fill=\"%s\" fill-opacity=\"0.94\" "
          "stroke=\"#ffffff\" stroke-opacity=\"0.85\" stroke-width=\"4\"/>",
          kInkHex.c_str()));
  // Shop tabs: selected (tapBtn) and others (tapBtnB): pets, themes, tickets.
  const char* tabIcons[3] = {"paw", "picture", "ticket"};
  // The file names count from 1 and the icon table from 0. Selected and other tabs share the same
  // size and icon centre, so swapping one for the other does not shift the icon; the unselected
  // one is slightly smaller and muted.
  for (int i = 0; i < 3; ++i) {
    add(Fmt("tapBtn%d", i + 1), 208, 96,
        PillButton(208, 96, kYellow) + Icon(tabIcons[i], 104, 43, 24, kWhite));
    add(Fmt("tapBtnB%d", i + 1), 208, 96,
        PillButton(208, 96, kMuted) + Icon(tabIcons[i], 104, 43, 22, Tint(kMuted, 0.6)));
  }
  add("select_mark", 56, 56, RoundButton(56, kGreen, "check"));
  add("icon_ticket", 160, 96, Icon("ticket", 80, 48, 72, kCoral));
  add("icon_noad", 96, 96, Icon("noad", 48, 48, 40, kCoral));
  add("input_bg", 560, 200,
      Fmt("<rect x=\"4\" y=\"4\" width=\"552\" height=\"192\" rx=\"24\" fill=\"#ffffff\" stroke=\"%s\" "
          "stroke-opacity=\"0.3\" "
          "stroke-width=\"%.0f\"/>",
          kInkHex.c_str(), kStroke));
  // Settings.
  add("setup_vibrate_open", 160, 88, Toggle(true));
  add("setup_vibrate_close", 160, 88, Toggle(false));
  add("slider_bg", 400, 28, Bar(400, 28, Tint(kMuted, 0.4), true));
  add("slider_fill", 400, 28, Bar(400, 28, kSky, false));
  add("slider_knob", 56, 56, RoundButton(56, kYellow, ""));
  add("icon_sound", 72, 72, RoundButton(72, kSky, "sound"));
  // The sound button while muted: greyed, with a stroke across the speaker.
  add("icon_sound_off", 72, 72,
      RoundButton(72, kMuted, "sound") +
          Fmt("<path d=\"M22 22 L50 50\" stroke=\"%s\" stroke-width=\"6\" stroke-linecap=\"round\"/>"
              "<path d=\"M22 22 L50 50\" stroke=\"#ffffff\" stroke-width=\"3\" stroke-linecap=\"round\"/>",
              Hex(kCoral).c_str()));
  add("icon_music", 72, 72, RoundButton(72, kLilac, "music"));
  add("icon_vibrate", 72, 72, RoundButton(72, kGreen, "vibrate"));
  // Tutorial: the three step cards, the hand on the board, the finger and its balloons.
  for (int i = 1; i <= 3; ++i) add(Fmt("new_tanban_%02d", i), 520, 200, TutorialCard(i));
  add("hand", 120, 160, Hand(120, 160));
  // The same drawing as the hand at 0.8 of its size; both keep the 3:4 ratio that Hand expects.
  add("finger", 96, 128, Hand(96, 128));
  // The finger's balloons: the body, and the tail that the game turns towards the target
  // (pointing up from its base, with a strip below the base that covers the body's rim).
  add("finger_tip_bg", 400, 116,
      Defs("") +
          Fmt("<g filter=\"url(#@shadow)\" fill=\"#ffffff\" stroke=\"%s\" stroke-opacity=\"0.3\" "
              "stroke-width=\"%.0f\"><rect x=\"6\" y=\"4\" width=\"388\" height=\"104\" rx=\"28\"/></g>",
              kInkHex.c_str(), kStroke));
  add("finger_tip_tail", 40, 64, "<path d=\"M3 56 L20 1 L37 56 V64 H3Z\" fill=\"#ffffff\"/>");
  // Coins and icons.
  add("coin", 64, 64, CoinFace(32, 32, 28));
  add("icon_coin", 48, 48, CoinFace(24, 24, 21));
  add("icon_video", 48, 48, Icon("video", 24, 24, 20, kCoral));
  // Icon adds no shadow of its own, so it is wrapped in a filtered group here, and Defs has to
  // come first to define the filter.
  add("lock", 96, 96,
      Defs("") + "<g filter=\"url(#@shadow)\">" + Icon("lock", 48, 50, 36, Shade(kMuted, 0.25)) + "</g>");
  add("lock_cover", 150, 150,
      Fmt("<rect x=\"4\" y=\"4\" width=\"142\" height=\"142\" rx=\"28\" fill=\"%s\" opacity=\"0.55\"/>",
          kInkHex.c_str()) +
          Icon("lock", 75, 75, 34, kWhite));
  // Level list.
  add("level_item", 150, 150,
      Defs("") + Fmt("<g filter=\"url(#@shadow)\"><rect x=\"6\" y=\"4\" width=\"138\" height=\"136\" "
                     "rx=\"28\" fill=\"%s\"/></g>"
                     "<rect x=\"18\" y=\"12\" width=\"114\" height=\"30\" rx=\"15\" fill=\"#ffffff\" "
                     "opacity=\"0.3\"/>",
                     Hex(kSky).c_str()));
  add("level_item_current", 150, 150,
      Defs("") + Fmt("<g filter=\"url(#@shadow)\"><rect x=\"6\" y=\"4\" width=\"138\" height=\"136\" "
                     "rx=\"28\" fill=\"%s\" "
                     "stroke=\"#ffffff\" stroke-width=\"6\"/></g>",
                     Hex(kYellow).c_str()));
  add("level_item_more", 150, 150,
      Fmt("<rect x=\"6\" y=\"4\" width=\"138\" height=\"136\" rx=\"28\" fill=\"%s\"/>"
          "<circle cx=\"45\" cy=\"72\" r=\"9\" fill=\"#fff\"/><circle cx=\"75\" cy=\"72\" r=\"9\" "
          "fill=\"#fff\"/>"
          "<circle cx=\"105\" cy=\"72\" r=\"9\" fill=\"#fff\"/>",
          Hex(kMuted).c_str()));
  // Win screen: chest bar with its walking cat and five chest states, the glow.
  add("chest_bar_bg", 560, 40, Bar(560, 40, Tint(kMuted, 0.4), true));
  add("chest_bar_fill", 560, 40, Bar(560, 40, kGreen, false));
  add("chest_cat", 88, 88,
      Defs("") + "<g filter=\"url(#@shadow)\">" +
          AnimalSvg("cat", 44, 46, 38, Rgb8{0xff, 0xd9, 0x9e}, Rgb8{0xc9, 0x78, 0x3a}, kInk) + "</g>");
  for (int i = 1; i <= 5; ++i) add(Fmt("chest_%02d", i), 128, 128, Chest(i));
  add("glow", 320, 320, Glow(320));
  // Shop cards of the cup skins.
  add("eleItemPic", 200, 200, SkinCard(0));
  // Three-digit names, eleItemPic001 to eleItemPic008, follow the unnumbered card of id 0. A ninth
  // skin needs an entry in kSkinNames as well as a higher limit here.
  for (int id = 1; id <= 8; ++id) add(Fmt("eleItemPic%03d", id), 200, 200, SkinCard(id));
  add("app_icon", 512, 512, AppIcon(512));
  add("white", 8, 8, "<rect width=\"8\" height=\"8\" fill=\"#ffffff\"/>");
}

}  // namespace cupful::assetgen
