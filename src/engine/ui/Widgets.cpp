/*
 * Tells the registry the UI component types and which of their members can be set by name, pairing
 * each name with a member pointer. A static initialiser at the end makes the call, so the types
 * get registered without an explicit one once this code is linked in.
 */
#include "engine/ui/Widgets.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"

namespace eng {

// The strings are the names template files use, so changing one breaks the templates that contain
// it, while a C++ member can be renamed if its pointer here follows.
void RegisterWidgets() {
  Registry::Get()
      .Register<Image>("Image")
      .Field("picture", &Image::picture)
      .Field("color", &Image::color)
      .Field("raycast", &Image::raycast)
      .Field("nativeSize", &Image::nativeSize);
  Registry::Get()
      .Register<Text>("Text")
      .Field("text", &Text::text)
      .Field("size", &Text::size)
      .Field("color", &Text::color)
      .Field("align", &Text::align)
      .Field("font", &Text::font);
  // The key "onClick" fills boundClick; the member named onClick is the handler set in code and is
  // not registered.
  Registry::Get()
      .Register<Button>("Button")
      .Field("onClick", &Button::boundClick)
      .Field("interactable", &Button::interactable);
  Registry::Get()
      .Register<Slider>("Slider")
      .Field("value", &Slider::value)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect);
  Registry::Get()
      .Register<TextInput>("TextInput")
      .Field("text", &TextInput::text)
      .Field("placeholder", &TextInput::placeholder)
      .Field("characterLimit", &TextInput::characterLimit)
      .Field("onEndEdit", &TextInput::onEndEdit)
      .Field("textComponent", &TextInput::textComponent);
  Registry::Get()
      .Register<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("vertical", &ScrollRect::vertical)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate);
  // No fields of its own: having the component on a node and enabled is what makes the mask.
  Registry::Get().Register<RectMask>("RectMask");
  Registry::Get()
      .Register<CanvasScaler>("CanvasScaler")
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("match", &CanvasScaler::match);
}

namespace {
// A plain call cannot stand at namespace scope, so the lambda wraps it and returns a value to
// initialise the constant.
const bool registered = [] {
  RegisterWidgets();
  return true;
}();
}  // namespace

}  // namespace eng
