#pragma once

// The HUD's round button, shared by the pictures of every HUD family.

#include <string>

#include "art_style.h"

namespace cupful::assetgen {

// A round button of `size` units: darker lip, face with a light top, gloss, and the named
// white icon (none when empty), centred on the face.
std::string RoundButton(int size, Rgb8 colour, const std::string& icon, Rgb8 iconColour = style::kWhite);

}  // namespace cupful::assetgen
