#pragma once

#include <string>
#include <string_view>

#include "colour_science.h"

namespace cupful::assetgen {

// The cup skins, in the game's id order (ids 1 … 8).
inline constexpr std::string_view kSkinNames[] = {"cat",   "cattle",       "dolphin",  "panda",
                                                  "seals", "hippopotamus", "Hedgehog", "rabbit"};

// The skin's animal motif inside a box of half-size r centred at (cx, cy): body in
// fill, outline in line, eyes and patches in dark. Unknown names draw nothing.
std::string AnimalSvg(std::string_view skin, double cx, double cy, double r, Rgb8 fill, Rgb8 line, Rgb8 dark);

}  // namespace cupful::assetgen
