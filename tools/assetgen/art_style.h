#pragma once

// One visual language for every picture: a small palette, rounded shapes, one stroke
// width and one soft shadow.

#include "colour_science.h"

namespace cupful::assetgen::style {

inline constexpr Rgb8 kInk{0x2b, 0x3a, 0x67};    // outlines, dark text, icon details
inline constexpr Rgb8 kCream{0xff, 0xf8, 0xec};  // panels
inline constexpr Rgb8 kWhite{0xff, 0xff, 0xff};
inline constexpr Rgb8 kYellow{0xff, 0xc9, 0x3c};  // main action, coins
inline constexpr Rgb8 kGreen{0x3c, 0xcf, 0x7a};   // confirm
inline constexpr Rgb8 kCoral{0xff, 0x6b, 0x6b};   // badges, close
inline constexpr Rgb8 kSky{0x5a, 0xb8, 0xff};     // HUD buttons
inline constexpr Rgb8 kLilac{0x9d, 0x8c, 0xf0};   // secondary
inline constexpr Rgb8 kMuted{0xb8, 0xc4, 0xe0};   // inactive tabs, locks

inline constexpr double kStroke = 4.0;    // outline width at reference size
inline constexpr double kShadowDy = 4.0;  // drop shadow offset
inline constexpr double kShadowBlur = 3.0;
inline constexpr double kShadowOpacity = 0.28;
inline constexpr double kHudPillOpacity = 0.82;  // the HUD pills under white text

}  // namespace cupful::assetgen::style
