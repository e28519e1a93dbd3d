/*
 * Maps each Ease value to a tweeny curve run from 0 to 1, so callers can use the result as a blend
 * factor.
 */
#include "engine/anim/Ease.h"

#include <cstddef>
#include <cstdint>

#include <tweeny/easing.h>

namespace eng {

// Curves come from tweeny's pure easing functions, evaluated on 0..1.
float Evaluate(Ease ease, float t) {
  // Both ends are returned exactly, so a finished tween lands on its target whatever the curve.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float b = 0.0f, c = 1.0f;
  switch (ease) {
    case Ease::Linear:
      return tweeny::easing::linear.run(t, b, c);
    // Default shares the OutQuad curve: t = 0.5 gives 0.75.
    case Ease::Default:
    case Ease::OutQuad:
      return tweeny::easing::quadraticOut.run(t, b, c);
    case Ease::InQuad:
      return tweeny::easing::quadraticIn.run(t, b, c);
    case Ease::InOutQuad:
      return tweeny::easing::quadraticInOut.run(t, b, c);
    case Ease::OutSine:
      return tweeny::easing::sinusoidalOut.run(t, b, c);
    case Ease::InSine:
      return tweeny::easing::sinusoidalIn.run(t, b, c);
    case Ease::InOutSine:
      return tweeny::easing::sinusoidalInOut.run(t, b, c);
    case Ease::OutBack:
      return tweeny::easing::backOut.run(t, b, c);
    case Ease::OutCubic:
      return tweeny::easing::cubicOut.run(t, b, c);
  }
  // A value outside the enum falls back to linear.
  return t;
}

}  // namespace eng
