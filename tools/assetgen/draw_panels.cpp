// The level list's rows and the notices' pictures, in the look of the other UI pieces:
// rounded shapes, a soft shadow, a top gloss, white icons with round caps.

#include <cmath>
#include <string>

#include "art_style.h"
#include "drawings.h"
#include "svg_text.h"

namespace cupful::assetgen {

namespace {

using namespace style;

std::string Shadow() {
  return "<defs>" + ShadowFilter("@shadow", kShadowDy, kShadowBlur, kShadowOpacity) + "</defs>";
}

// A wide rounded row of the level list, 560×136 units.
std::string Row(Rgb8 fill, bool frame) {
  std::string s =
      Shadow() +
      Fmt("<g filter=\"url(#@shadow)\"><rect x=\"6\" y=\"6\" width=\"548\" height=\"120\" rx=\"36\" "
          "fill=\"%s\"%s/></g>",
          Hex(fill).c_str(), frame ? " stroke=\"#ffffff\" stroke-width=\"8\"" : "");
  s += "<rect x=\"30\" y=\"16\" width=\"500\" height=\"30\" rx=\"15\" fill=\"#ffffff\" opacity=\"0.28\"/>";
  return s;
}

// A padlock drawn in white, centred at (cx, cy), body half-width r.
std::string Padlock(double cx, double cy, double r) {
  return Fmt(
      "<path d=\"M%.1f %.1f V%.1f A%.1f %.1f 0 0 1 %.1f %.1f V%.1f\" fill=\"none\" stroke=\"#ffffff\" "
      "stroke-width=\"%.1f\" stroke-linecap=\"round\"/>"
      "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" rx=\"%.1f\" fill=\"#ffffff\"/>",
      cx - r * 0.6, cy, cy - r * 0.55, r * 0.6, r * 0.6, cx + r * 0.6, cy - r * 0.55, cy, r * 0.28, cx - r,
      cy - r * 0.1, 2 * r, r * 1.5, r * 0.3);
}

// A round badge of the notices (160×160): a coloured disc with a white drawing.
std::string Badge(Rgb8 fill, const std::string& drawing) {
  return Shadow() +
         Fmt("<g filter=\"url(#@shadow)\"><circle cx=\"80\" cy=\"78\" r=\"70\" fill=\"%s\"/></g>"
             "<ellipse cx=\"80\" cy=\"40\" rx=\"44\" ry=\"18\" fill=\"#ffffff\" opacity=\"0.25\"/>",
             Hex(fill).c_str()) +
         drawing;
}

// The mark of a level solved at par (64×64): a gold disc in a white ring with a white star,
// so it reads on the blue rows and on the current level's yellow one alike.
std::string ParMark() {
  std::string star = "M";
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? 17.0 : 7.2;
    const double a = M_PI * (i / 5.0 - 0.5);
    star += Fmt("%s%.2f %.2f", i == 0 ? "" : " L", 32.0 + r * std::cos(a), 32.5 + r * std::sin(a));
  }
  return "<defs>" + ShadowFilter("@shadow", kShadowDy, kShadowBlur, kShadowOpacity) +
         VerticalGradient("@gold", Rgb8{0xff, 0xd6, 0x4a}, Rgb8{0xf2, 0xa0, 0x0c}) + "</defs>" +
         "<g filter=\"url(#@shadow)\"><circle cx=\"32\" cy=\"31\" r=\"26\" fill=\"url(#@gold)\" "
         "stroke=\"#ffffff\" stroke-width=\"5\"/></g>"
         "<ellipse cx=\"32\" cy=\"17\" rx=\"14\" ry=\"5\" fill=\"#ffffff\" opacity=\"0.3\"/>" +
         Fmt("<path d=\"%sZ\" fill=\"#ffffff\" stroke=\"#ffffff\" stroke-width=\"2\" "
             "stroke-linejoin=\"round\"/>",
             star.c_str());
}

}  // namespace

void AddPanelPictures(std::vector<Picture>& out) {
  auto add = [&out](const std::string& name, int w, int h, std::string body) {
    out.push_back(Picture{"UIpicture/" + name, w, h, std::move(body), false});
  };
  // Level list rows: normal, the current level's highlight, the lock cover, more to come.
  add("level_row", 560, 136, Row(kSky, false));
  add("level_row_current", 560, 136, Row(kYellow, true));
  add("level_row_lock", 560, 136,
      Fmt("<rect x=\"6\" y=\"6\" width=\"548\" height=\"120\" rx=\"36\" fill=\"%s\" opacity=\"0.6\"/>",
          Hex(kInk).c_str()) +
          Padlock(480, 72, 22));
  add("level_row_more", 560, 136,
      Row(kLilac, false) +
          "<circle cx=\"240\" cy=\"70\" r=\"11\" fill=\"#fff\"/><circle cx=\"280\" cy=\"70\" r=\"11\" "
          "fill=\"#fff\"/><circle cx=\"320\" cy=\"70\" r=\"11\" fill=\"#fff\"/>");
  // A level solved at par, on its row and on the win screen.
  add("par_mark", 64, 64, ParMark());
  // Notices: the gift of a background, the thank-you heart, the account change.
  add("notice_gift", 160, 160,
      Badge(kCoral,
            "<rect x=\"44\" y=\"72\" width=\"72\" height=\"50\" rx=\"8\" fill=\"#ffffff\"/>"
            "<rect x=\"38\" y=\"56\" width=\"84\" height=\"20\" rx=\"6\" fill=\"#ffffff\"/>"
            "<rect x=\"74\" y=\"56\" width=\"12\" height=\"66\" fill=\"" +
                Hex(kCoral) +
                "\"/>"
                "<path d=\"M80 56 C66 34 46 40 56 54 M80 56 C94 34 114 40 104 54\" fill=\"none\" "
                "stroke=\"#ffffff\" "
                "stroke-width=\"8\" stroke-linecap=\"round\"/>"));
  add("notice_heart", 160, 160,
      Badge(kCoral,
            "<path d=\"M80 118 C40 90 36 62 52 50 C64 41 76 46 80 58 C84 46 96 41 108 50 C124 62 120 90 80 "
            "118Z\" "
            "fill=\"#ffffff\"/>"));
  add("notice_account", 160, 160,
      Badge(kSky,
            "<circle cx=\"80\" cy=\"60\" r=\"18\" fill=\"#ffffff\"/>"
            "<path d=\"M48 112 A32 30 0 0 1 112 112Z\" fill=\"#ffffff\"/>"
            "<path d=\"M30 70 A52 52 0 0 1 62 28 M130 86 A52 52 0 0 1 98 128\" fill=\"none\" "
            "stroke=\"#ffffff\" "
            "stroke-width=\"7\" stroke-linecap=\"round\"/>"
            "<path d=\"M56 22 L64 29 L56 36 M104 122 L96 129 L104 136\" fill=\"none\" stroke=\"#ffffff\" "
            "stroke-width=\"6\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>"));
}

}  // namespace cupful::assetgen
