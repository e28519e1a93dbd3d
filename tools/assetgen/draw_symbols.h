#pragma once

#include <string>

#include "palette.h"

namespace cupful::assetgen {

// The symbol of a colour, drawn in ink inside a box of half-size r centred at (cx, cy).
std::string SymbolSvg(Symbol symbol, double cx, double cy, double r, Rgb8 ink);

}  // namespace cupful::assetgen
