#pragma once
#include <string>
#include <string_view>

// Keys pressed this frame, by lower-case name ("u", "return", "f1"). Filled by the window's
// events or by automation before the frame's hooks run, forgotten once the frame is over.
namespace eng::Keys {

void Press(std::string_view name);
bool Down(std::string_view name);
// Called once the frame's hooks have run.
void EndFrame();

}  // namespace eng::Keys
