#pragma once

#include <vector>

#include "engine/core/Math.h"

// Where the glasses of a board stand: rows from the top, each row from the left, in the
// board layer's space (origin at its centre, y up). Computed afresh for every build.
namespace BoardLayout {
// Phone boards are laid out on the reference width; pads use the board layer's width.
inline constexpr float kPhoneWidth = 768.0f;
inline constexpr float kDefaultSpacing = 160.0f;
// Room kept free at each side of a row: the row may use width − kSideRoom.
inline constexpr float kSideRoom = 160.0f;

// Appends one row of num positions at height posY, centred on x = 0, spaced maxDis apart (160
// when maxDis ≤ 0) or closer when the row would not fit. Returns the spacing used.
float AddPosList(std::vector<eng::Vec2>& posList, int num, float posY, float maxDis, float width);

// The whole board for num glasses.
std::vector<eng::Vec2> GetPositionList(int num, bool pad, float width);
}  // namespace BoardLayout
