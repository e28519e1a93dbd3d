#pragma once

// The twenty water colours, index 0 = colour 1. Each colour carries its own small
// symbol so that no colour is told by hue alone; the symbol is the same in every skin.

#include <array>
#include <string_view>

#include "colour_science.h"

namespace cupful::assetgen {

enum class Symbol {
  Heart,
  Star,
  Dot,
  Triangle,
  Square,
  Diamond,
  Plus,
  Cross,
  Moon,
  Drop,
  Bolt,
  Ring,
  Sparkle,
  TwoDots,
  Bars,
  Chevron,
  Clover,
  HalfDisc,
  Frame,
  Hourglass,
};

inline constexpr int kColourCount = 20;

struct WaterColour {
  Rgb8 rgb;
  std::string_view name;
  Symbol symbol;
};

// Colour n of the game (1 … 20) is Palette()[n - 1].
const std::array<WaterColour, kColourCount>& Palette();

std::string_view SymbolName(Symbol symbol);

}  // namespace cupful::assetgen
