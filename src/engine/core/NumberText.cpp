/*
 * Turns floats and doubles into their shortest round-trip text through one template.
 */
#include "engine/core/NumberText.h"

#include <charconv>

namespace eng {

namespace {

template <class T>
std::string Shortest(T value) {
  // Without a format, to_chars picks the shorter notation, so 1e20 gives "1e+20"; 32 characters
  // hold any double.
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

}  // namespace

std::string ShortNumberText(float value) { return Shortest(value); }
std::string ShortNumberText(double value) { return Shortest(value); }

}  // namespace eng
