/*
 * Writes a colour as hex text, each channel clamped to 0..1 and rounded to a byte, so 0.5 becomes
 * 80.
 */
#include "engine/ui/ColorText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

std::string ColorToText(Color c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char buf[16];
  // Tested after rounding, so an alpha of 0.999 counts as opaque.
  if (byte(c.a) == 255)
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  else
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buf;
}

}  // namespace eng
