#pragma once

namespace eng {

// `Default` is the quadratic ease-out that phone tween libraries use when none is named.
enum class Ease {
  Default,
  Linear,
  OutQuad,
  InQuad,
  InOutQuad,
  OutSine,
  InSine,
  InOutSine,
  OutBack,
  OutCubic
};

// Maps linear progress 0..1 to eased progress (may overshoot for OutBack).
float Evaluate(Ease ease, float t);

}  // namespace eng
