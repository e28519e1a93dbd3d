#pragma once

#include <string>

// The board's calls into the in-game HUD (the "UiLayer" component on UIManager.uiController).
// The HUD is reached through the handlers its type registers, so the board keeps working, and
// its scene tests keep running, before and without the HUD's screen.
namespace HudLink {
// Calls the HUD's handler of that name ("HideTishi", "ShowTishi", "UpdateLevel"); false when
// there is no HUD or it has no such handler.
bool Call(const std::string& handler);
// A handler that takes a number, e.g. "UpdateAddPlateMask" with 1 or 0.
bool CallWith(const std::string& handler, float value);
// The undo badge: shows "backNormal" with the count in "leftNumTxt" while undos are left,
// else hides the badge and writes "video". Both are looked up under the HUD by name.
void ShowBackNum(int left);
}  // namespace HudLink
