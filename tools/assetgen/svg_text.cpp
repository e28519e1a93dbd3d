/*
 * Builds SVG text from printf formats and tidies finished SVG. ShadowFilter and VerticalGradient
 * use Fmt to return single definitions, which a drawing refers to by id. MergeRepeatedAttributes
 * works on finished text: it is a small tag scanner, not an XML parser, and relies on attribute
 * values standing in double quotes.
 */
#include "svg_text.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace cupful::assetgen {

std::string Fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The first vsnprintf only measures and uses up its va_list, so it gets a copy and args stays
  // fresh for the second. The length leaves out the closing zero, hence n + 1 below; a format
  // error gives a negative n and an empty string.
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

std::string MergeRepeatedAttributes(const std::string& svg) {
  std::string out;
  out.reserve(svg.size());
  std::size_t i = 0;
  while (i < svg.size()) {
    const std::size_t open = svg.find('<', i);
    if (open == std::string::npos) {
      out.append(svg, i, std::string::npos);
      break;
    }
    out.append(svg, i, open - i);
    const std::size_t close = svg.find('>', open);
    if (close == std::string::npos) {
      out.append(svg, open, std::string::npos);
      break;
    }
    const std::string tag = svg.substr(open, close - open + 1);
    i = close + 1;
    // Closing tags, declarations and processing instructions pass through unchanged.
    if (tag.size() < 2 || tag[1] == '/' || tag[1] == '!' || tag[1] == '?') {
      out += tag;
      continue;
    }
    // Split into name and attributes; quoted values never contain '>' in our drawings.
    std::size_t at = 1;
    while (at < tag.size() && !std::isspace(static_cast<unsigned char>(tag[at])) && tag[at] != '>' &&
           tag[at] != '/')
      ++at;
    const std::string name = tag.substr(1, at - 1);
    std::vector<std::pair<std::string, std::string>> attributes;
    bool selfClosing = false;
    while (at < tag.size()) {
      while (at < tag.size() && std::isspace(static_cast<unsigned char>(tag[at]))) ++at;
      if (at >= tag.size() || tag[at] == '>') break;
      // Quoted values are skipped whole, so a slash met here lies outside them and marks a
      // self-closing tag.
      if (tag[at] == '/') {
        selfClosing = true;
        ++at;
        continue;
      }
      const std::size_t eq = tag.find('=', at);
      const std::size_t q1 = eq == std::string::npos ? eq : tag.find('"', eq);
      const std::size_t q2 = q1 == std::string::npos ? q1 : tag.find('"', q1 + 1);
      if (q2 == std::string::npos) break;
      std::string key = tag.substr(at, eq - at);
      while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
      std::string value = tag.substr(q1 + 1, q2 - q1 - 1);
      auto same = [&key](const auto& a) { return a.first == key; };
      // The first position is kept with the last value: x="1" fill="red" x="2" comes out as x="2"
      // fill="red".
      if (auto it = std::find_if(attributes.begin(), attributes.end(), same); it != attributes.end()) {
        it->second = std::move(value);
      } else {
        attributes.emplace_back(std::move(key), std::move(value));
      }
      at = q2 + 1;
    }
    out += '<';
    out += name;
    for (const auto& [key, value] : attributes) {
      out += ' ';
      out += key;
      out += "=\"";
      out += value;
      out += '"';
    }
    out += selfClosing ? "/>" : ">";
  }
  return out;
}

// The format takes blur before dy, unlike the parameters. The region reaches 30 % past the shape
// on each side (30 + 100 + 30 = 160) to give the blur room. The flood colour is clipped to the
// moved blur, and the merge paints the graphic over it.
std::string ShadowFilter(const std::string& id, double dy, double blur, double opacity) {
  return Fmt(
      "<filter id=\"%s\" x=\"-30%%\" y=\"-30%%\" width=\"160%%\" height=\"160%%\">"
      "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"%.2f\"/>"
      "<feOffset dy=\"%.2f\" result=\"o\"/>"
      "<feFlood flood-color=\"#1b2350\" flood-opacity=\"%.3f\"/>"
      "<feComposite in2=\"o\" operator=\"in\"/>"
      "<feMerge><feMergeNode/><feMergeNode in=\"SourceGraphic\"/></feMerge></filter>",
      id.c_str(), blur, dy, opacity);
}

// Coordinates are fractions of the painted shape's box, so the gradient spans its full height. The
// strings from Hex live until Fmt has returned, which keeps their c_str pointers valid.
std::string VerticalGradient(const std::string& id, Rgb8 top, Rgb8 bottom, double topOpacity,
                             double bottomOpacity) {
  return Fmt(
      "<linearGradient id=\"%s\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
      "<stop offset=\"0\" stop-color=\"%s\" stop-opacity=\"%.3f\"/>"
      "<stop offset=\"1\" stop-color=\"%s\" stop-opacity=\"%.3f\"/></linearGradient>",
      id.c_str(), Hex(top).c_str(), topOpacity, Hex(bottom).c_str(), bottomOpacity);
}

}  // namespace cupful::assetgen
