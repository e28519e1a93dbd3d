// Nine calm scenes behind the board, pale enough that every water colour and the glass
// outline stay readable, and the shop's cards that preview them.

#include <cmath>
#include <cstdint>
#include <string>

#include "art_style.h"
#include "drawings.h"
#include "svg_text.h"

namespace cupful::assetgen {

namespace {

// The scene size in SVG units. Several scenes below also write 768 or 1366 as literals, so a new
// size has to be carried there too.
constexpr int kW = 768;
constexpr int kH = 1366;

// Fixed pseudo-random numbers so every build draws the same scene.
struct Dice {
  // Each draw advances this state, so adding or removing one changes every later number in the
  // same scene, but not in other scenes, which have their own Dice.
  std::uint32_t state;
  double Next() {
    // The unsigned arithmetic wraps modulo 2^32, which is what keeps the sequence going.
    state = state * 1664525u + 1013904223u;
    // Drops the low 8 bits, the least random in this kind of generator, and divides the remaining
    // 24 by 2^24, giving a value from 0 up to but not including 1. A state of 0x80000000 yields
    // 0.5.
    return static_cast<double>(state >> 8) / 16777216.0;
  }
  double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }
};

// Covers the whole canvas, so it has to be the first thing in a scene. The same id names the
// gradient and the fill that refers to it.
std::string Sky(const char* id, Rgb8 top, Rgb8 bottom) {
  return "<defs>" + VerticalGradient(id, top, bottom) +
         Fmt("</defs><rect width=\"%d\" height=\"%d\" fill=\"url(#%s)\"/>", kW, kH, id);
}

// The point (x, y) is the centre of the main ellipse, not of the cloud: at scale 1 it reaches 70
// left, 106 right, 72 up and 34 down. Opacity sits on the group, so overlapping puffs don't show
// as denser patches.
std::string Cloud(double x, double y, double s, double opacity) {
  return Fmt(
      "<g transform=\"translate(%.1f %.1f) scale(%.2f)\" fill=\"#ffffff\" opacity=\"%.2f\">"
      "<ellipse cx=\"0\" cy=\"0\" rx=\"70\" ry=\"34\"/><circle cx=\"-30\" cy=\"-22\" r=\"34\"/>"
      "<circle cx=\"22\" cy=\"-30\" r=\"42\"/><ellipse cx=\"60\" cy=\"4\" rx=\"46\" ry=\"26\"/></g>",
      x, y, s, opacity);
}

// Sums a long wave and a shorter one with 0.4 of its height, so the ridge stays within 1.4 times
// amp of baseY: for 1080 and 40, between 1024 and 1136. The shape is filled down to the bottom
// edge, so nearer hills must be added after farther ones. The step of 32 divides kW exactly, which
// puts the last point on the right edge.
std::string Hills(double baseY, double amp, double phase, Rgb8 c, double opacity) {
  std::string d = Fmt("M0 %d V%.1f", kH, baseY);
  for (int x = 0; x <= kW; x += 32) {
    d += Fmt(" L%d %.1f", x,
             baseY - amp * std::sin(x / 190.0 + phase) - 0.4 * amp * std::sin(x / 71.0 + 2 * phase));
  }
  d += Fmt(" V%d Z", kH);
  return Fmt("<path d=\"%s\" fill=\"%s\" opacity=\"%.2f\"/>", d.c_str(), Hex(c).c_str(), opacity);
}

// A four-pointed star reaching r from its centre; the control points near the middle pull its
// sides inwards.
std::string Sparkle(double x, double y, double r, double opacity) {
  return Fmt(
      "<path transform=\"translate(%.1f %.1f) scale(%.2f)\" d=\"M0 -1 Q0.12 -0.12 1 0 Q0.12 0.12 0 1 "
      "Q-0.12 0.12 -1 0 Q-0.12 -0.12 0 -1Z\" fill=\"#ffffff\" opacity=\"%.2f\"/>",
      x, y, r, opacity);
}

std::string Background(int id) {
  // The seed depends on the id alone, so a scene and its shop card draw from the same sequence.
  Dice dice{static_cast<std::uint32_t>(id * 7919 + 17)};
  std::string s;
  switch (id) {
    case 1:  // Morning sky with drifting clouds.
      s = Sky("@sky", Rgb8{0xa9, 0xdc, 0xff}, Rgb8{0xe9, 0xf6, 0xff});
      for (int i = 0; i < 7; ++i)
        s += Cloud(dice.Range(40, 730), dice.Range(80, 1250), dice.Range(0.6, 1.3), dice.Range(0.45, 0.8));
      break;
    case 2:  // Meadow hills.
      s = Sky("@sky", Rgb8{0xe8, 0xf8, 0xff}, Rgb8{0xe2, 0xf6, 0xd2});
      s += Cloud(150, 180, 0.9, 0.8) + Cloud(600, 320, 0.7, 0.7);
      s += Hills(1080, 40, 0.3, Rgb8{0xbf, 0xe8, 0xa6}, 1.0) +
           Hills(1190, 34, 2.1, Rgb8{0xa5, 0xdb, 0x8c}, 1.0);
      for (int i = 0; i < 26; ++i) {
        s +=
            Fmt("<circle cx=\"%.0f\" cy=\"%.0f\" r=\"%.1f\" fill=\"%s\" opacity=\"0.85\"/>",
                dice.Range(10, 760), dice.Range(1200, 1350), dice.Range(4, 7), i % 2 ? "#ffffff" : "#ffe28a");
      }
      break;
    case 3:  // Peach sunset with a low sun.
      s = Sky("@sky", Rgb8{0xff, 0xe9, 0xd6}, Rgb8{0xff, 0xcf, 0xd8});
      s += "<circle cx=\"384\" cy=\"1060\" r=\"210\" fill=\"#fff4c9\" opacity=\"0.7\"/>";
      for (int i = 0; i < 5; ++i) {
        // The bands go from 14 to 30 units thick as they descend from y 1000 to 1240, crossing the
        // sun, and the hills then cover the lowest part.
        s += Fmt("<rect x=\"0\" y=\"%d\" width=\"768\" height=\"%d\" fill=\"#ffffff\" opacity=\"0.22\"/>",
                 1000 + i * 60, 14 + 4 * i);
      }
      s += Hills(1230, 26, 1.0, Rgb8{0xf7, 0xb8, 0xc4}, 1.0);
      break;
    case 4:  // Lavender dusk with sparkles.
      s = Sky("@sky", Rgb8{0xcf, 0xc6, 0xfa}, Rgb8{0xf1, 0xe9, 0xff});
      for (int i = 0; i < 40; ++i)
        s += Sparkle(dice.Range(10, 760), dice.Range(20, 1340), dice.Range(4, 12), dice.Range(0.5, 0.95));
      // The second circle bites the upper right out of the first to leave a crescent. It also
      // sticks out past the moon, so its colour has to stay close to the sky's at that height.
      s += "<circle cx=\"600\" cy=\"190\" r=\"70\" fill=\"#ffffff\" opacity=\"0.75\"/>"
           "<circle cx=\"630\" cy=\"170\" r=\"64\" fill=\"#d6cdfb\"/>";
      break;
    case 5:  // Sea with soft waves.
      s = Sky("@sky", Rgb8{0xdc, 0xf5, 0xff}, Rgb8{0xa6, 0xdf, 0xf2});
      for (int i = 0; i < 6; ++i) {
        std::string d = Fmt("M0 %d", 900 + i * 80);
        // The curve peaks at half its control point's offset, so each crest rises 8 units. The
        // last segment ends at 816, past the right edge, so no line end shows there.
        for (int x = 0; x <= kW; x += 48)
          d += Fmt(" Q%d %d %d %d", x + 24, 900 + i * 80 - 16, x + 48, 900 + i * 80);
        s +=
            Fmt("<path d=\"%s\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"6\" stroke-linecap=\"round\" "
                "opacity=\"%.2f\"/>",
                d.c_str(), 0.35 + 0.08 * i);
      }
      s += Cloud(180, 200, 0.9, 0.75);
      break;
    case 6:  // Warm dunes.
      s = Sky("@sky", Rgb8{0xff, 0xf6, 0xe2}, Rgb8{0xfb, 0xe3, 0xbb});
      s += "<circle cx=\"170\" cy=\"260\" r=\"90\" fill=\"#fff1b8\" opacity=\"0.9\"/>";
      s += Hills(1050, 50, 0.9, Rgb8{0xf6, 0xd7, 0xa2}, 1.0) +
           Hills(1170, 40, 2.6, Rgb8{0xf0, 0xc8, 0x8c}, 1.0);
      break;
    case 7:  // Underwater; the bubbles are a moving scene object on top.
      s = Sky("@sky", Rgb8{0x8c, 0xdb, 0xec}, Rgb8{0x3f, 0x9c, 0xc4});
      for (int i = 0; i < 5; ++i) {
        const double x = 60 + i * 160;
        // A slanted light beam 60 units wide at the top and 120 at the bottom, leaning right; the
        // canvas edge cuts off the last one.
        s += Fmt("<path d=\"M%.0f 0 L%.0f 0 L%.0f 1366 L%.0f 1366Z\" fill=\"#ffffff\" opacity=\"0.08\"/>", x,
                 x + 60, x + 180, x + 60);
      }
      s += Hills(1220, 30, 1.7, Rgb8{0x35, 0x8c, 0xb2}, 1.0);
      for (int i = 0; i < 12; ++i) {
        s += Fmt(
            "<circle cx=\"%.0f\" cy=\"%.0f\" r=\"%.0f\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"2\" "
            "opacity=\"0.3\"/>",
            dice.Range(20, 750), dice.Range(60, 1150), dice.Range(6, 16));
      }
      break;
    case 8:  // Pine forest.
      s = Sky("@sky", Rgb8{0xe6, 0xf6, 0xee}, Rgb8{0xc8, 0xea, 0xd3});
      for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 9; ++i) {
          // The front row is shifted by half a gap to stand between the back trees. With the
          // jitter, neighbours are at most 120 apart, exactly one tree's width, so the bases in a
          // row leave no gap.
          const double x = i * 96 + (row ? 48 : 0) + dice.Range(-12, 12);
          const double base = 1180 + row * 90;
          const double h = dice.Range(220, 320);
          s += Fmt("<path d=\"M%.0f %.0f L%.0f %.0f L%.0f %.0f Z\" fill=\"%s\"/>", x - 60, base, x, base - h,
                   x + 60, base, row ? "#93cca8" : "#b3ddc1");
        }
      }
      // Starts at the front row's base line and uses its colour, so those trees merge into the
      // ground.
      s += Fmt("<rect x=\"0\" y=\"1270\" width=\"768\" height=\"96\" fill=\"#93cca8\"/>");
      break;
    default:  // 9: candy dots.
      s = Sky("@sky", Rgb8{0xff, 0xe8, 0xf3}, Rgb8{0xfd, 0xd6, 0xea});
      for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 9; ++x) {
          // Odd rows shift by half the spacing of 96, giving a staggered pattern; in even rows the
          // first and last dots sit on the side edges and show only half.
          s += Fmt("<circle cx=\"%d\" cy=\"%d\" r=\"10\" fill=\"#ffffff\" opacity=\"0.45\"/>",
                   x * 96 + (y % 2 ? 48 : 0), 40 + y * 96);
        }
      }
      break;
  }
  return s;
}

// A shop card: the scene in a rounded frame.
std::string BackgroundCard(int id) {
  std::string s = "<defs>" + ShadowFilter("@cardshadow", 3, 2.5, 0.3) +
                  "<clipPath id=\"@clip\"><rect x=\"8\" y=\"6\" width=\"164\" height=\"282\" "
                  "rx=\"18\"/></clipPath></defs>";
  s +=
      Fmt("<rect x=\"6\" y=\"4\" width=\"168\" height=\"286\" rx=\"20\" fill=\"#ffffff\" "
          "filter=\"url(#@cardshadow)\"/>");
  // Id 0 is no scene: it gets a plain card with a question mark.
  if (id == 0) {
    s += Fmt("<rect x=\"8\" y=\"6\" width=\"164\" height=\"282\" rx=\"18\" fill=\"%s\"/>",
             Hex(style::kMuted).c_str());
    s += Fmt(
        "<text x=\"90\" y=\"170\" text-anchor=\"middle\" font-family=\"DejaVu Sans\" font-weight=\"bold\" "
        "font-size=\"72\" fill=\"#ffffff\">?</text>");
  } else {
    // The two scales differ slightly (about 0.2135 and 0.2064) so that the scene fills the 164 by
    // 282 window exactly. The clip rounds its corners and cuts off whatever reaches past the
    // canvas.
    s += Fmt("<g clip-path=\"url(#@clip)\"><g transform=\"translate(8 6) scale(%.5f %.5f)\">", 164.0 / kW,
             282.0 / kH);
    // The nested scene brings its own @sky definition, so the card's ids must not reuse that name.
    s += Background(id);
    s += "</g></g>";
  }
  // Drawn last so that the frame line lies over the edge of the scene.
  s +=
      Fmt("<rect x=\"8\" y=\"6\" width=\"164\" height=\"282\" rx=\"18\" fill=\"none\" stroke=\"%s\" "
          "stroke-width=\"%.0f\" stroke-opacity=\"0.25\"/>",
          Hex(style::kInk).c_str(), style::kStroke);
  return s;
}

}  // namespace

void AddBackgroundPictures(std::vector<Picture>& out) {
  // Scene names pad the id to two digits and card names to three, as in game_bg_01 and
  // bgItemPic001; the question mark card has no number.
  for (int id = 1; id <= 9; ++id) {
    out.push_back({Fmt("UIpicture/game_bg_%02d", id), kW, kH, Background(id), true});
  }
  out.push_back({"UIpicture/bgItemPic", 180, 300, BackgroundCard(0), false});
  for (int id = 1; id <= 9; ++id) {
    out.push_back({Fmt("UIpicture/bgItemPic%03d", id), 180, 300, BackgroundCard(id), false});
  }
}

}  // namespace cupful::assetgen
