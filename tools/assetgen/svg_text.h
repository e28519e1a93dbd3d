#pragma once

// Small helpers for writing SVG text.

#include <string>

#include "colour_science.h"

namespace cupful::assetgen {

// printf into a std::string.
std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "#rrggbb" of a colour.
inline std::string Hex(Rgb8 c) { return ToHex(c); }

inline Rgb8 Shade(Rgb8 c, double t) { return Mix(c, Rgb8{0, 0, 0}, t); }
inline Rgb8 Tint(Rgb8 c, double t) { return Mix(c, Rgb8{255, 255, 255}, t); }

// Drawing helpers set default attributes that callers may repeat to override them; XML
// forbids repeats, so in every tag a later attribute replaces an earlier one of the
// same name.
std::string MergeRepeatedAttributes(const std::string& svg);

// A soft drop shadow filter definition named @shadow (dy, blur in px, opacity).
std::string ShadowFilter(const std::string& id, double dy, double blur, double opacity);
// A vertical two-stop linear gradient.
std::string VerticalGradient(const std::string& id, Rgb8 top, Rgb8 bottom, double topOpacity = 1.0,
                             double bottomOpacity = 1.0);

}  // namespace cupful::assetgen
