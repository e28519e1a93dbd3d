// The shop's own pieces: slot cards for skins and backgrounds, the ticket card, the ads-on
// and ticket banners, the price tag and the free-coins button in its two states. They share
// the UI's look: rounded cards on a soft shadow, a darker lip, a light top.

#include <string>

#include "art_style.h"
#include "drawings.h"
#include "svg_text.h"

namespace cupful::assetgen {

namespace {

using namespace style;

std::string Shadowed(const std::string& inner) {
  return "<defs>" + ShadowFilter("@shadow", kShadowDy, kShadowBlur, kShadowOpacity) +
         "</defs><g filter=\"url(#@shadow)\">" + inner + "</g>";
}

// A rounded card with a coloured rim and a lighter face.
std::string Card(int w, int h, Rgb8 face, Rgb8 rim, double radius) {
  std::string s = Shadowed(Fmt("<rect x=\"5\" y=\"4\" width=\"%d\" height=\"%d\" rx=\"%.1f\" fill=\"%s\"/>",
                               w - 10, h - 12, radius, Hex(rim).c_str()));
  s += Fmt("<rect x=\"11\" y=\"9\" width=\"%d\" height=\"%d\" rx=\"%.1f\" fill=\"%s\"/>", w - 22, h - 24,
           radius - 5, Hex(face).c_str());
  s +=
      Fmt("<rect x=\"%.1f\" y=\"14\" width=\"%.1f\" height=\"%.1f\" rx=\"%.1f\" fill=\"#ffffff\" "
          "opacity=\"0.35\"/>",
          radius, w - 2 * radius, (h - 24) * 0.18, (h - 24) * 0.09);
  return s;
}

// A small gold coin with a star, as on the coin counter.
std::string Coin(double cx, double cy, double r) {
  return Fmt(
      "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"#e9a513\"/>"
      "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"#ffd23f\"/>"
      "<g transform=\"translate(%.1f %.1f) scale(%.2f)\" fill=\"#f2a60c\"><path d=\"M0 -1 L0.29 -0.4 L0.95 "
      "-0.31 "
      "L0.47 0.15 L0.59 0.81 L0 0.5 L-0.59 0.81 L-0.47 0.15 L-0.95 -0.31 L-0.29 -0.4Z\"/></g>",
      cx, cy + r * 0.08, r, cx, cy - r * 0.04, r * 0.9, cx, cy - r * 0.02, r * 0.45);
}

// A clock face: the free-coins wait.
std::string Clock(double cx, double cy, double r, Rgb8 ink) {
  return Fmt(
      "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"#ffffff\" stroke=\"%s\" stroke-width=\"%.1f\"/>"
      "<path d=\"M%.1f %.1f V%.1f H%.1f\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.1f\" "
      "stroke-linecap=\"round\"/>",
      cx, cy, r, Hex(ink).c_str(), r * 0.16, cx, cy - r * 0.6, cy, cx + r * 0.45, Hex(ink).c_str(), r * 0.16);
}

// A camera: a rewarded video.
std::string Camera(double cx, double cy, double r, Rgb8 ink) {
  return Fmt(
      "<g transform=\"translate(%.1f %.1f) scale(%.2f)\" fill=\"%s\"><rect x=\"-0.85\" y=\"-0.5\" "
      "width=\"1.15\" "
      "height=\"1\" rx=\"0.2\"/><path d=\"M0.38 -0.08 L0.9 -0.42 V0.42 L0.38 0.08Z\"/></g>",
      cx, cy, r, Hex(ink).c_str());
}

// A crossed-out "AD" mark, drawn as shapes so no text is baked in.
std::string NoAd(double cx, double cy, double r, bool crossed) {
  std::string s =
      Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"#ffffff\" opacity=\"0.9\"/>", cx, cy, r);
  s += Fmt(
      "<g transform=\"translate(%.1f %.1f) scale(%.2f)\" fill=\"none\" stroke=\"%s\" stroke-width=\"0.16\" "
      "stroke-linecap=\"round\" stroke-linejoin=\"round\">"
      "<path d=\"M-0.62 0.35 L-0.38 -0.35 L-0.14 0.35 M-0.54 0.12 H-0.22\"/>"
      "<path d=\"M0.08 -0.35 V0.35 H0.26 A0.3 0.35 0 0 0 0.26 -0.35Z\"/></g>",
      cx, cy, r, Hex(kInk).c_str());
  if (crossed)
    s += Fmt(
        "<path d=\"M%.1f %.1f L%.1f %.1f\" stroke=\"%s\" stroke-width=\"%.1f\" stroke-linecap=\"round\"/>",
        cx - r * 0.7, cy - r * 0.7, cx + r * 0.7, cy + r * 0.7, Hex(kCoral).c_str(), r * 0.16);
  return s;
}

}  // namespace

void AddShopPictures(std::vector<Picture>& out) {
  auto add = [&out](const std::string& name, int w, int h, std::string body) {
    out.push_back({"UIpicture/" + name, w, h, std::move(body), false});
  };
  // Slots: a skin card shows a 200×200 picture; a background card a 132×220 one.
  add("shop_slot", 260, 270, Card(260, 270, kWhite, Tint(kLilac, 0.45), 30));
  add("shop_slot_bg", 200, 240, Card(200, 240, kWhite, Tint(kSky, 0.4), 24));
  // A ticket: a cream card with a notched yellow stub on the left.
  std::string ticket = Card(640, 176, kCream, Tint(kYellow, 0.25), 28);
  ticket += "<rect x=\"22\" y=\"20\" width=\"150\" height=\"132\" rx=\"20\" fill=\"" +
            Hex(Tint(kYellow, 0.55)) + "\"/>";
  ticket += "<path d=\"M186 24 V148\" stroke=\"" + Hex(Shade(kYellow, 0.1)) +
            "\" stroke-width=\"4\" stroke-dasharray=\"8 8\" stroke-linecap=\"round\"/>";
  add("shop_ticket_card", 640, 176, ticket);
  // Banners at the top of the ticket page: ads on (coral, plain mark), a ticket running
  // (green, crossed mark). The texts are the game's own, laid over them.
  add("shop_ads_on", 640, 170,
      Card(640, 170, Tint(kCoral, 0.1), Shade(kCoral, 0.15), 34) + NoAd(90, 80, 52, false));
  add("shop_ads_off", 640, 170,
      Card(640, 170, Tint(kGreen, 0.05), Shade(kGreen, 0.2), 34) + NoAd(90, 80, 52, true));
  // The price under a ticket: a white pill with a coin at its left.
  add("shop_price_tag", 150, 56,
      Shadowed("<rect x=\"3\" y=\"3\" width=\"144\" height=\"46\" rx=\"23\" fill=\"#ffffff\" stroke=\"" +
               Hex(Tint(kYellow, 0.2)) + "\" stroke-width=\"3\"/>") +
          Coin(28, 26, 17));
  // Free coins: ready (yellow, camera and coin) and waiting (muted, clock).
  add("shop_free_coins", 400, 110,
      Card(400, 110, Tint(kYellow, 0.15), Shade(kYellow, 0.18), 40) + Camera(62, 50, 26, kWhite) +
          Coin(112, 50, 18));
  add("shop_free_coins_wait", 400, 110,
      Card(400, 110, Tint(kMuted, 0.35), kMuted, 40) + Clock(70, 50, 26, kInk));
}

}  // namespace cupful::assetgen
