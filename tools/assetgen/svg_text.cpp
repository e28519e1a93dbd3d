#include "svg_text.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace cupful::assetgen {

std::string Fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    out.assign(buffer.data(), static_cast<std::size_t>(n));
  }
  va_end(args);
  return out;
}

std::string ShadowFilter(const std::string& id, double dy, double blur, double opacity) {
  return Fmt("<filter id=\"%s\" x=\"-30%%\" y=\"-30%%\" width=\"160%%\" height=\"160%%\">"
             "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"%.2f\"/>"
             "<feOffset dy=\"%.2f\" result=\"o\"/>"
             "<feFlood flood-color=\"#1b2350\" flood-opacity=\"%.3f\"/>"
             "<feComposite in2=\"o\" operator=\"in\"/>"
             "<feMerge><feMergeNode/><feMergeNode in=\"SourceGraphic\"/></feMerge></filter>",
             id.c_str(), blur, dy, opacity);
}

std::string VerticalGradient(const std::string& id, Rgb8 top, Rgb8 bottom, double topOpacity,
                             double bottomOpacity) {
  return Fmt("<linearGradient id=\"%s\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
             "<stop offset=\"0\" stop-color=\"%s\" stop-opacity=\"%.3f\"/>"
             "<stop offset=\"1\" stop-color=\"%s\" stop-opacity=\"%.3f\"/></linearGradient>",
             id.c_str(), Hex(top).c_str(), topOpacity, Hex(bottom).c_str(), bottomOpacity);
}

}  // namespace cupful::assetgen
