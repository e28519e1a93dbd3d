/*
 * Collects the names of keys pressed in the current frame, or passes them to a capture callback
 * while one is set. Press lower-cases names but Down compares them as given, so callers must ask
 * in lower case.
 */
#include "engine/input/Keys.h"

#include <algorithm>
#include <vector>

namespace eng::Keys {
namespace {
std::vector<std::string>& Pressed() {
  static std::vector<std::string> pressed;
  return pressed;
}
std::function<void(std::string_view)>& Capture() {
  static std::function<void(std::string_view)> capture;
  return capture;
}
}  // namespace

void Press(std::string_view name) {
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Calls a copy, so the callback may replace or clear the capture while it runs.
  if (auto capture = Capture()) {
    capture(key);
    return;
  }
  // A key pressed twice in a frame is kept once.
  if (!Down(key)) Pressed().push_back(std::move(key));
}

bool Down(std::string_view name) {
  const auto& pressed = Pressed();
  return std::find(pressed.begin(), pressed.end(), name) != pressed.end();
}

void EndFrame() { Pressed().clear(); }

void SetCapture(std::function<void(std::string_view key)> capture) { Capture() = std::move(capture); }

}  // namespace eng::Keys
