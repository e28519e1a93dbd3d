// The HUD's own pieces: the bubble an offer slides out in, with its tail pointing down at
// the button it came from, the hint ring that pulses around the restart button when the
// board has no move left, the hint button with its spinner, the arrow a hint draws from one
// glass to another, and the card that says a board can no longer be won.

#include <string>

#include "art_style.h"
#include "drawings.h"
#include "round_button.h"
#include "svg_text.h"

namespace cupful::assetgen {

namespace {

using namespace style;

// A cream bubble filling w × h with a tail of 26 units at the bottom centre.
std::string OfferBubble(int w, int h) {
  const double tail = 26;
  const double body = h - tail;
  const double cx = w / 2.0;
  std::string s = "<defs>" + ShadowFilter("@shadow", kShadowDy, kShadowBlur, kShadowOpacity) +
                  VerticalGradient("@face", kWhite, kCream) + "</defs>";
  s += Fmt(
      "<g filter=\"url(#@shadow)\"><path d=\"M32 6 H%.1f A26 26 0 0 1 %.1f 32 V%.1f A26 26 0 0 1 %.1f %.1f "
      "H%.1f L%.1f %.1f L%.1f %.1f H32 A26 26 0 0 1 6 %.1f V32 A26 26 0 0 1 32 6Z\" fill=\"url(#@face)\" "
      "stroke=\"%s\" stroke-opacity=\"0.2\" stroke-width=\"%.0f\"/></g>",
      w - 32.0, w - 6.0, body - 30, w - 32.0, body - 4, cx + 22, cx, h - 6.0, cx - 22, body - 4, body - 30,
      Hex(kInk).c_str(), kStroke);
  return s;
}

// A soft yellow ring with four sparkles, open in the middle so the button shows through.
std::string HintRing(int size) {
  const double c = size / 2.0;
  std::string s =
      "<defs><radialGradient id=\"@glow\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\">"
      "<stop offset=\"0.55\" stop-color=\"#ffd84a\" stop-opacity=\"0\"/>"
      "<stop offset=\"0.72\" stop-color=\"#ffd84a\" stop-opacity=\"0.85\"/>"
      "<stop offset=\"1\" stop-color=\"#ffd84a\" stop-opacity=\"0\"/></radialGradient></defs>";
  s += Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"url(#@glow)\"/>", c, c, c);
  s += Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"none\" stroke=\"#fff4b0\" stroke-width=\"5\"/>",
           c, c, c * 0.68);
  for (int i = 0; i < 4; ++i) {
    s +=
        Fmt("<g transform=\"rotate(%d %.1f %.1f) translate(%.1f %.1f)\" fill=\"#ffffff\">"
            "<path d=\"M0 -11 L3 -3 L11 0 L3 3 L0 11 L-3 3 L-11 0 L-3 -3Z\"/></g>",
            45 + i * 90, c, c, c, c - c * 0.86);
  }
  return s;
}

// A light bulb with three short rays, drawn white on the button's face in the same [-1, 1]
// box and at the same place as the other HUD buttons' icons.
std::string HintButton(int size) {
  const double c = size / 2.0;
  const double r = (size / 2.0 - 8) * 0.56;
  std::string s = RoundButton(size, kSky, "");
  s +=
      Fmt("<g transform=\"translate(%.2f %.2f) scale(%.3f)\" fill=\"none\" stroke=\"#ffffff\" "
          "stroke-width=\"0.17\" stroke-linecap=\"round\" stroke-linejoin=\"round\">",
          c, c - 1, r);
  s += "<path d=\"M-0.27 0.38 C-0.27 0.12 -0.55 -0.02 -0.55 -0.33 A0.55 0.55 0 0 1 0.55 -0.33 C0.55 -0.02 "
       "0.27 "
       "0.12 0.27 0.38Z\" fill=\"#ffffff\" fill-opacity=\"0.35\"/>";
  s += "<path d=\"M-0.25 0.6 H0.25 M-0.15 0.82 H0.15\"/>";
  s += "<path d=\"M-0.95 -0.38 H-0.8 M0.8 -0.38 H0.95 M0 -1.08 V-0.98\" stroke-width=\"0.14\"/>";
  s += "</g>";
  return s;
}

// The badge-sized spinner the hint button shows while the board is being solved: a
// three-quarter arc on a white disc, turned by the game.
std::string Spinner(int size) {
  const double c = size / 2.0;
  const double r = c * 0.52;
  return Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"#ffffff\"/>", c, c, c - 3) +
         Fmt("<path d=\"M%.1f %.1f A%.1f %.1f 0 1 1 %.1f %.1f\" fill=\"none\" stroke=\"%s\" "
             "stroke-width=\"6\" "
             "stroke-linecap=\"round\"/>",
             c, c - r, r, r, c - r, c, Hex(kSky).c_str());
}

// The hint's arrow in two pieces, so it can span any distance: a shaft that the game
// stretches along its length and a head of fixed size pointing right. Yellow with a white
// rim and a dark outline, to read over every background and glass.
std::string ArrowShaft(int w, int h) {
  return Fmt(
      "<rect x=\"1\" y=\"1\" width=\"%d\" height=\"%d\" rx=\"%.1f\" fill=\"%s\" stroke=\"#ffffff\" "
      "stroke-width=\"3\"/>",
      w - 2, h - 2, (h - 2) / 2.0, Hex(kYellow).c_str());
}

std::string ArrowHead(int size) {
  const double s = size;
  return Fmt("<path d=\"M4 4 L%.1f %.1f L4 %.1f Z\" fill=\"%s\" stroke=\"#ffffff\" stroke-width=\"4\" "
             "stroke-linejoin=\"round\"/>",
             s - 4, s / 2, s - 4, Hex(kYellow).c_str()) +
         Fmt("<path d=\"M4 4 L%.1f %.1f L4 %.1f Z\" fill=\"none\" stroke=\"%s\" stroke-opacity=\"0.35\" "
             "stroke-width=\"1.5\" stroke-linejoin=\"round\"/>",
             s - 4, s / 2, s - 4, Hex(kInk).c_str());
}

// The hint button's "Free" badge: a green pill with the count badge's white rim.
std::string FreeBadge(int w, int h) {
  return Fmt("<rect x=\"2\" y=\"2\" width=\"%d\" height=\"%d\" rx=\"%.1f\" fill=\"#ffffff\"/>", w - 4, h - 4,
             (h - 4) / 2.0) +
         Fmt("<rect x=\"6\" y=\"6\" width=\"%d\" height=\"%d\" rx=\"%.1f\" fill=\"%s\"/>", w - 12, h - 12,
             (h - 12) / 2.0, Hex(kGreen).c_str());
}

// The dead-end card: the tip's dark pill, taller for its two lines, with a coral rim so it
// reads as a warning rather than a passing tip.
std::string DeadEndCard(int w, int h) {
  return Fmt(
      "<rect x=\"4\" y=\"4\" width=\"%d\" height=\"%d\" rx=\"36\" fill=\"%s\" fill-opacity=\"0.94\" "
      "stroke=\"%s\" stroke-width=\"5\"/>",
      w - 8, h - 8, Hex(kInk).c_str(), Hex(kCoral).c_str());
}

}  // namespace

void AddHudPictures(std::vector<Picture>& out) {
  out.push_back({"UIpicture/offer_bg", 300, 250, OfferBubble(300, 250), false});
  out.push_back({"UIpicture/tishi_ring", 176, 176, HintRing(176), false});
  out.push_back({"UIpicture/btn_hint", 112, 112, HintButton(112), false});
  out.push_back({"UIpicture/badge_free", 72, 40, FreeBadge(72, 40), false});
  out.push_back({"UIpicture/hint_spinner", 48, 48, Spinner(48), false});
  out.push_back({"UIpicture/hint_arrow_shaft", 64, 24, ArrowShaft(64, 24), false});
  out.push_back({"UIpicture/hint_arrow_head", 56, 56, ArrowHead(56), false});
  out.push_back({"UIpicture/deadend_card", 700, 170, DeadEndCard(700, 170), false});
}

}  // namespace cupful::assetgen
