// The HUD's own pieces: the bubble an offer slides out in, with its tail pointing down at
// the button it came from, and the hint ring that pulses around the restart button when the
// board has no move left.

#include <string>

#include "art_style.h"
#include "drawings.h"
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

}  // namespace

void AddHudPictures(std::vector<Picture>& out) {
  out.push_back({"UIpicture/offer_bg", 300, 250, OfferBubble(300, 250), false});
  out.push_back({"UIpicture/tishi_ring", 176, 176, HintRing(176), false});
}

}  // namespace cupful::assetgen
