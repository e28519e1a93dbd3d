#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Registry.h"
#include "engine/ui/ColorText.h"

namespace eng {

namespace {
const Registrar<Text> registrar([](auto& type) {
  type.Field("text", &Text::text)
      .Field("size", &Text::size)
      .Field("color", &Text::color)
      .Field("align", &Text::align)
      .Field("font", &Text::font);
});
}  // namespace

TextAlign Text::Align() const {
  if (align == "left") return TextAlign::Left;
  if (align == "right") return TextAlign::Right;
  return TextAlign::Center;
}

bool Text::WantsCjkFont() const { return font == "cjk" || HasCjk(text); }

bool HasCjk(const std::string& utf8) {
  // Any lead byte of a 3- or 4-byte sequence from U+2E80 up (CJK radicals, kana, ideographs,
  // Hangul, full-width forms): 0xE2 0xBA 0x80 and beyond.
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xE3) return true;
    if (c == 0xE2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0xBA) return true;
  }
  return false;
}

void Text::Dump(nlohmann::json& out) const {
  out["size"] = size;
  out["color"] = ColorToText(color);
  out["align"] = align;
}

}  // namespace eng
