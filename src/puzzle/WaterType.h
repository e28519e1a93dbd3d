#pragma once

#include <cstdint>

// Water colour of one unit in a glass. Empty only answers "no unit" (the top of an
// empty glass); it never stands inside a glass.
enum class WaterType : int32_t {
  Empty = 0,
  type1 = 1,
  type2 = 2,
  type3 = 3,
  type4 = 4,
  type5 = 5,
  type6 = 6,
  type7 = 7,
  type8 = 8,
  type9 = 9,
  type10 = 10,
  type11 = 11,
  type12 = 12,
  type13 = 13,
  type14 = 14,
  type15 = 15,
  type16 = 16,
  type17 = 17,
  type18 = 18,
  type19 = 19,
  type20 = 20,
};
