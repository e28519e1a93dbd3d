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

// The board layer's height on the reference screen, and the part of it that the HUD's top
// row and its bottom buttons (with the banner under them) take.
inline constexpr float kReferenceHeight = 1366.0f;
inline constexpr float kHudRoom = 450.0f;
// Half a glass's width, and the least room kept between a glass and the layer's side.
inline constexpr float kGlassHalfWidth = 56.0f;
inline constexpr float kEdgeRoom = 8.0f;
// How far above a glass's place its lifted unit reaches (the lift point and half a unit).
inline constexpr float kLiftTop = 310.0f;
// Room a grown board keeps free at the layer's top (the HUD's top row, a notch) and bottom
// (the HUD's buttons and the banner).
inline constexpr float kTopRoom = 170.0f;
inline constexpr float kBottomRoom = 280.0f;

// The scale of the whole board (positions and glasses alike) on a board layer of the given
// size: 1 up to the reference height; above it, it grows with the height left free by the HUD,
// as far as the widest row still fits between the layer's sides and the top row's lifted unit
// and the bottom row stay clear of the HUD. It never shrinks the board.
float BoardScale(const std::vector<eng::Vec2>& posList, float layerWidth, float layerHeight);
}  // namespace BoardLayout
