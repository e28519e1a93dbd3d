#pragma once

namespace eng {

// Registers the widget types ("Image", "Text", "Button", "Slider", "TextInput",
// "ScrollRect", "RectMask", "CanvasScaler") with the component registry. It also runs from a static
// initialiser; the application calls it as well, because a static library only links the
// files something refers to, and templates name widgets only by text.
void RegisterWidgets();

}  // namespace eng
