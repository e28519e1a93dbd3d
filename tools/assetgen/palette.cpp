#include "palette.h"

namespace cupful::assetgen {

// Chosen by a search that maximised the smallest CIEDE2000 difference between any two
// colours, for normal vision and for simulated deuteranopia and protanopia at once
// (about 20.8 and 14.8 at best: twenty colours cannot all be 20 apart for a
// dichromat, which is why every colour also has its own symbol). Ordered so that each
// first k colours are as far apart as they can be, the first from the start: a level shows
// its k colours as colours 1 … k, so a level of up to ten colours has them all at least 25
// apart.
const std::array<WaterColour, kColourCount>& Palette() {
  static const std::array<WaterColour, kColourCount> colours{{
      {{0xf0, 0xf8, 0x45}, "yellow", Symbol::Dot},      {{0x30, 0x04, 0x46}, "plum", Symbol::Moon},
      {{0xe9, 0x9b, 0xff}, "lilac", Symbol::Bolt},      {{0x8a, 0x50, 0x00}, "brown", Symbol::Sparkle},
      {{0x02, 0x81, 0x75}, "teal", Symbol::Square},     {{0x90, 0xff, 0xfe}, "aqua", Symbol::Diamond},
      {{0x0f, 0x72, 0xff}, "blue", Symbol::Plus},       {{0x06, 0x20, 0x19}, "pine", Symbol::Chevron},
      {{0xee, 0x94, 0x05}, "orange", Symbol::Star},     {{0xe3, 0x3a, 0x82}, "rose", Symbol::Heart},
      {{0x01, 0x06, 0xfd}, "royal", Symbol::Cross},     {{0xff, 0xf6, 0xdd}, "cream", Symbol::Hourglass},
      {{0x93, 0xcf, 0x8a}, "mint", Symbol::Triangle},   {{0xcb, 0x6c, 0x4e}, "terracotta", Symbol::Ring},
      {{0x3f, 0x40, 0x4d}, "charcoal", Symbol::Clover}, {{0x7c, 0x49, 0x46}, "cocoa", Symbol::TwoDots},
      {{0x8b, 0x8d, 0xae}, "slate", Symbol::HalfDisc},  {{0x3a, 0x2e, 0x00}, "olive", Symbol::Bars},
      {{0x9b, 0x02, 0x8f}, "purple", Symbol::Drop},     {{0xa4, 0xb7, 0xb6}, "sage", Symbol::Frame},
  }};
  return colours;
}

std::string_view SymbolName(Symbol symbol) {
  switch (symbol) {
    case Symbol::Heart:
      return "heart";
    case Symbol::Star:
      return "star";
    case Symbol::Dot:
      return "dot";
    case Symbol::Triangle:
      return "triangle";
    case Symbol::Square:
      return "square";
    case Symbol::Diamond:
      return "diamond";
    case Symbol::Plus:
      return "plus";
    case Symbol::Cross:
      return "cross";
    case Symbol::Moon:
      return "moon";
    case Symbol::Drop:
      return "drop";
    case Symbol::Bolt:
      return "bolt";
    case Symbol::Ring:
      return "ring";
    case Symbol::Sparkle:
      return "sparkle";
    case Symbol::TwoDots:
      return "two-dots";
    case Symbol::Bars:
      return "bars";
    case Symbol::Chevron:
      return "chevron";
    case Symbol::Clover:
      return "clover";
    case Symbol::HalfDisc:
      return "half-disc";
    case Symbol::Frame:
      return "frame";
    case Symbol::Hourglass:
      return "hourglass";
  }
  return "unknown";
}

}  // namespace cupful::assetgen
