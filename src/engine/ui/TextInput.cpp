/*
 * Edits one line of UTF-8 text and keeps a single keyboard focus shared by every field. The
 * focused field sits in g_focused: Focus ends the previous field's edit before taking it, and
 * EndEdit clears it before running the handlers. Typing, backspace and focus changes finish in
 * RefreshDisplay, which writes the text, placeholder or caret to a Text component.
 */
#include "engine/ui/TextInput.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {
const Registrar<TextInput> registrar([](auto& type) {
  type.Field("text", &TextInput::text)
      .Field("placeholder", &TextInput::placeholder)
      .Field("characterLimit", &TextInput::characterLimit)
      .Field("onEndEdit", &TextInput::onEndEdit)
      .Field("textComponent", &TextInput::textComponent);
});
}  // namespace

namespace {
Ref<Component> g_focused;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

size_t Utf8Length(const std::string& utf8) {
  size_t n = 0;
  for (char c : utf8)
    if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
  return n;
}

// Bytes come off the end until one that is not a continuation byte has gone: for C3 A9, A9 is
// removed, then C3 ends the loop.
void Utf8PopBack(std::string& utf8) {
  while (!utf8.empty()) {
    const auto c = static_cast<unsigned char>(utf8.back());
    utf8.pop_back();
    if (!IsContinuation(c)) break;
  }
}

// The downcast holds because only Focus stores into g_focused, and it stores a TextInput.
TextInput* TextInput::Focused() { return static_cast<TextInput*>(g_focused.Get()); }

// A null target counts as a press elsewhere, so it ends the edit too.
void TextInput::OnAnyPress(Component* pressTarget) {
  TextInput* f = Focused();
  if (f && pressTarget != f) f->EndEdit();
}

void TextInput::Focus() {
  if (IsFocused()) return;
  if (TextInput* other = Focused()) other->EndEdit();
  g_focused = Ref<Component>(this);
  RefreshDisplay();
}

void TextInput::EndEdit() {
  if (!IsFocused()) return;
  // Cleared before the refresh and the handlers: the caret goes, and a handler that calls EndEdit
  // again returns at once.
  g_focused.Reset();
  RefreshDisplay();
  onEndEdit.Invoke(text);
  if (onEndEditFn) onEndEditFn(text);
}

// Drops the focus without running the end-of-edit handlers.
void TextInput::OnDestroy() {
  if (IsFocused()) g_focused.Reset();
}

void TextInput::InsertText(const std::string& utf8) {
  for (size_t i = 0; i < utf8.size();) {
    size_t len = 1;
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xF0)
      len = 4;
    else if (c >= 0xE0)
      len = 3;
    else if (c >= 0xC0)
      len = 2;
    // One line: line breaks and other control characters are not text here.
    if (len == 1 && c < 0x20) {
      ++i;
      continue;
    }
    // The limit counts the whole text in code points, checked before each character: with limit 3
    // and "ab" present, inserting "cd" adds only "c".
    if (characterLimit > 0 && Utf8Length(text) >= static_cast<size_t>(characterLimit)) break;
    text.append(utf8, i, len);
    i += len;
  }
  RefreshDisplay();
}

void TextInput::Backspace() {
  Utf8PopBack(text);
  RefreshDisplay();
}

void TextInput::SetText(const std::string& value) {
  text.clear();
  InsertText(value);
}

void TextInput::RefreshDisplay() {
  Text* shown = textComponent.Get();
  if (!shown && GetNode()) shown = GetNode()->GetComponentInChildren<Text>();
  if (!shown) return;
  // A caret at the end shows which field has the keyboard.
  std::string want = text.empty() && !IsFocused() ? placeholder : text;
  if (IsFocused()) want += "|";
  if (shown->GetText() != want) shown->SetText(want);
}

void TextInput::Dump(nlohmann::json& out) const {
  out["text"] = text;
  out["placeholder"] = placeholder;
  out["focused"] = IsFocused();
}

}  // namespace eng
