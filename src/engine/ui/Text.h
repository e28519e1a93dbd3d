#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {

struct Texture;

enum class TextAlign { Left, Center, Right };

// UTF-8 text in its node's rect: wrapped at the rect's width, centred vertically, aligned
// horizontally. `size` is the font size in canvas units (pixels at the reference
// resolution). Texts with Chinese or Japanese characters use the CJK font whatever `font`
// says, so a label never shows empty boxes.
class Text : public Component {
 public:
  ENG_COMPONENT("Text")
  void Dump(nlohmann::json& out) const override;

  void SetText(const std::string& value) { text = value; }
  const std::string& GetText() const { return text; }
  TextAlign Align() const;
  bool WantsCjkFont() const;

  std::string text;
  float size = 32.0f;
  Color color;
  std::string align = "center";  // "left" | "center" | "right"
  std::string font = "latin";    // "latin" | "cjk"

  // The rendered lines, kept until what they show changes, so idle frames render nothing.
  struct Rendered {
    std::shared_ptr<Texture> texture;
    std::string text;
    int pixelSize = 0;
    int wrapWidth = 0;
    int fontKind = 0;
    TextAlign align = TextAlign::Center;
  };
  mutable Rendered rendered;
};

// True when the UTF-8 text holds a character the Latin font lacks (CJK ranges).
bool HasCjk(const std::string& utf8);

}  // namespace eng
