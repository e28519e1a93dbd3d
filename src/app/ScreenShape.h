#pragma once

// Phone or pad, from the screen's size: the screen manager fits its layers by it and the ad
// overlay sizes its banner by it.
struct ScreenShape {
  // Height ÷ width at or below this is a pad-shaped screen.
  static constexpr float kPadRatio = 1.7f;

  // A screen with no width yet is no pad.
  static bool IsPad(int width, int height) {
    if (width <= 0) return false;
    return static_cast<float>(height) / static_cast<float>(width) <= kPadRatio;
  }
};
