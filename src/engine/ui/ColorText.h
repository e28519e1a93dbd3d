#pragma once
#include <string>

#include "engine/core/Math.h"

namespace eng {

// "#rrggbb", or "#rrggbbaa" when not opaque: how `dump` shows a colour.
std::string ColorToText(Color c);

}  // namespace eng
