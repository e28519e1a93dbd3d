#pragma once
#include <functional>
#include <string>

#include "engine/scene/Action.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerHandler.h"

namespace eng {

class Text;

// A one-line text field. Pressing it gives it the keyboard; typed text is appended,
// backspace removes the last character, enter or a press elsewhere ends the edit and runs
// the end-of-edit handlers with the text. It shows its text through a Text in its children
// (or `textComponent`), and `placeholder` while empty.
class TextInput : public Component, public PointerHandler {
 public:
  ENG_COMPONENT("TextInput")
  void Update(float) override { RefreshDisplay(); }
  void OnDestroy() override;
  void Dump(nlohmann::json& out) const override;

  // The field that has the keyboard; none when no edit is under way.
  static TextInput* Focused();
  // Called for every press: a press outside the focused field ends its edit.
  static void OnAnyPress(Component* pressTarget);

  void Focus();
  void EndEdit();
  bool IsFocused() const { return Focused() == this; }
  void InsertText(const std::string& utf8);
  void Backspace();
  void SetText(const std::string& value);
  const std::string& GetText() const { return text; }

  void OnPointerDown(Vec2) override { Focus(); }

  std::string text;
  std::string placeholder;
  int characterLimit = 0;  // in characters; 0 = no limit
  TextAction onEndEdit;
  std::function<void(const std::string&)> onEndEditFn;
  Ref<Text> textComponent;

 private:
  void RefreshDisplay();
};

// The number of UTF-8 characters (code points) in the text.
size_t Utf8Length(const std::string& utf8);
// Removes the last UTF-8 character; nothing when empty.
void Utf8PopBack(std::string& utf8);

}  // namespace eng
