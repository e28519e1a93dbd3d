#pragma once
#include <functional>
#include <string>
#include <string_view>

// Keys pressed this frame, by lower-case name ("u", "return", "f1"). Filled by the window's
// events or by automation before the frame's hooks run, forgotten once the frame is over.
namespace eng::Keys {

void Press(std::string_view name);
bool Down(std::string_view name);
// Called once the frame's hooks have run.
void EndFrame();

// While set, every key goes to `capture` instead of the frame: something covering the whole
// game (a full-screen ad) takes the keys as it takes the taps. An empty capture releases them.
void SetCapture(std::function<void(std::string_view key)> capture);

}  // namespace eng::Keys
