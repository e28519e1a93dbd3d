#pragma once

#include <cstdint>

// One recorded pour, kept so the player can undo it.
struct MovePath {
  int32_t src = 0;  // index of the glass poured from
  int32_t des = 0;  // index of the glass poured into
  int32_t num = 0;  // units moved

  friend bool operator==(const MovePath&, const MovePath&) = default;
};
