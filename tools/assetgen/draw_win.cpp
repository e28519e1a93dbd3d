// The win screen's own piece: the trophy of the display shown once the last level of the
// level file has been won.

#include <string>

#include "art_style.h"
#include "drawings.h"
#include "svg_text.h"

namespace cupful::assetgen {

namespace {

using namespace style;

// A gold cup on a stand with two handles and a star, in a [0, size] box.
std::string Trophy(int size) {
  const double k = size / 128.0;
  std::string s = "<defs>" + ShadowFilter("@shadow", kShadowDy, kShadowBlur, kShadowOpacity) +
                  VerticalGradient("@gold", Rgb8{0xff, 0xe0, 0x6a}, Rgb8{0xf2, 0xa6, 0x0c}) + "</defs>";
  s += Fmt("<g transform=\"scale(%.4f)\" filter=\"url(#@shadow)\">", k);
  // Handles, then the bowl over them, the stem and the base.
  s += "<path d=\"M34 30 H16 A16 16 0 0 0 36 62 M94 30 H112 A16 16 0 0 1 92 62\" fill=\"none\" "
       "stroke=\"#e9a513\" "
       "stroke-width=\"8\" stroke-linecap=\"round\"/>";
  s += "<path d=\"M30 18 H98 V44 A34 34 0 0 1 30 44Z\" fill=\"url(#@gold)\"/>";
  s += "<rect x=\"56\" y=\"76\" width=\"16\" height=\"20\" fill=\"#e9a513\"/>";
  s += Fmt("<rect x=\"36\" y=\"94\" width=\"56\" height=\"18\" rx=\"5\" fill=\"%s\"/>", Hex(kInk).c_str());
  s += "<path d=\"M64 28 L69 39 L81 40 L72 48 L75 60 L64 54 L53 60 L56 48 L47 40 L59 39Z\" fill=\"#ffffff\" "
       "opacity=\"0.9\"/>";
  s += "<ellipse cx=\"44\" cy=\"30\" rx=\"5\" ry=\"9\" fill=\"#ffffff\" opacity=\"0.35\"/>";
  s += "</g>";
  return s;
}

}  // namespace

void AddWinPictures(std::vector<Picture>& out) {
  out.push_back({"UIpicture/finish_trophy", 128, 128, Trophy(128), false});
}

}  // namespace cupful::assetgen
