#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

// The solver's board: what the level tools, the level tests and the game's solver service
// search over. It knows nothing of the engine, so the tools link it without the game.
namespace levelkit {

// A glass packed into 16 bits: four 4-bit slots, the bottom unit in the lowest slot, 0 for a
// free slot. Colours are renumbered 1..15 per level first; a level has at most 60 units, and
// a solvable one holds each colour a multiple of 4 times, so 15 colours is the most it can use.
using GlassCode = std::uint16_t;

inline constexpr int BOARD_MAX_GLASSES = 16;
inline constexpr int GLASS_CAPACITY = 4;
inline constexpr int BOARD_MAX_COLOURS = 15;

inline int GlassCount(GlassCode g) { return (std::bit_width(static_cast<unsigned>(g)) + 3) / 4; }

inline int GlassTop(GlassCode g) {
  const int n = GlassCount(g);
  return n == 0 ? 0 : (g >> (4 * (n - 1))) & 0xF;
}

// Units equal to the top counted down from the top without a break.
inline int GlassTopRun(GlassCode g) {
  const int n = GlassCount(g);
  if (n == 0) {
    return 0;
  }
  const int top = (g >> (4 * (n - 1))) & 0xF;
  int run = 1;
  while (run < n && ((g >> (4 * (n - 1 - run))) & 0xF) == top) {
    ++run;
  }
  return run;
}

// Four equal units: the game no longer lets the player tap it.
inline bool GlassComplete(GlassCode g) { return g != 0 && g == (g & 0xF) * 0x1111u; }

inline bool GlassUniform(GlassCode g) { return GlassTopRun(g) == GlassCount(g); }

// Number of runs of equal units in the glass.
inline int GlassRuns(GlassCode g) {
  const int n = GlassCount(g);
  int runs = n > 0 ? 1 : 0;
  for (int i = 1; i < n; ++i) {
    runs += ((g >> (4 * i)) & 0xF) != ((g >> (4 * (i - 1))) & 0xF) ? 1 : 0;
  }
  return runs;
}

// The game's pour from S to D: allowed when neither is complete, S is not empty, D has room
// and D is empty or its top equals S's top. Moves min(top run of S, room of D) units.
inline bool CanPour(GlassCode s, GlassCode d) {
  if (s == 0 || GlassComplete(s) || GlassComplete(d)) {
    return false;
  }
  const int dn = GlassCount(d);
  return dn < GLASS_CAPACITY && (dn == 0 || GlassTop(d) == GlassTop(s));
}

// Applies an allowed pour; returns the number of units moved.
inline int Pour(GlassCode& s, GlassCode& d) {
  const int sn = GlassCount(s);
  const int dn = GlassCount(d);
  const int colour = GlassTop(s);
  const int moved = std::min(GlassTopRun(s), GLASS_CAPACITY - dn);
  const int kept = sn - moved;
  s = static_cast<GlassCode>(kept == 0 ? 0 : (s & ((1u << (4 * kept)) - 1)));
  unsigned added = 0;
  for (int i = 0; i < moved; ++i) {
    added |= static_cast<unsigned>(colour) << (4 * (dn + i));
  }
  d = static_cast<GlassCode>(d | added);
  return moved;
}

// A board of up to 16 packed glasses, in board order; unused entries stay 0.
struct Board {
  std::array<GlassCode, BOARD_MAX_GLASSES> glasses{};
  int size = 0;

  // Every glass empty or complete.
  bool Won() const {
    for (int i = 0; i < size; ++i) {
      if (glasses[i] != 0 && !GlassComplete(glasses[i])) {
        return false;
      }
    }
    return true;
  }
};

// Glasses sorted, so that boards that differ only by the order of their glasses are one
// state; only the contents matter to what can still be done.
struct CanonicalState {
  std::array<GlassCode, BOARD_MAX_GLASSES> glasses{};

  bool operator==(const CanonicalState&) const = default;

  std::uint64_t Hash() const {
    std::uint64_t words[4];
    for (int w = 0; w < 4; ++w) {
      words[w] = static_cast<std::uint64_t>(glasses[4 * w]) |
                 (static_cast<std::uint64_t>(glasses[4 * w + 1]) << 16) |
                 (static_cast<std::uint64_t>(glasses[4 * w + 2]) << 32) |
                 (static_cast<std::uint64_t>(glasses[4 * w + 3]) << 48);
    }
    std::uint64_t h = 0x243F6A8885A308D3ull;
    for (std::uint64_t word : words) {
      h ^= word;
      h *= 0x9E3779B97F4A7C15ull;
      h ^= h >> 29;
    }
    return h;
  }
};

// Sorted descending so that empty glasses gather at the end.
inline CanonicalState Canonical(const std::array<GlassCode, BOARD_MAX_GLASSES>& glasses, int size) {
  CanonicalState state;
  state.glasses = glasses;
  for (int i = 1; i < size; ++i) {
    const GlassCode value = state.glasses[i];
    int j = i - 1;
    while (j >= 0 && state.glasses[j] < value) {
      state.glasses[j + 1] = state.glasses[j];
      --j;
    }
    state.glasses[j + 1] = value;
  }
  return state;
}

// Board indices of the glasses of `glasses` in their canonical order (equal glasses in index
// order): canonical position p is glass order[p], so a pour between canonical positions can be
// told in board indices.
inline std::array<std::uint8_t, BOARD_MAX_GLASSES> CanonicalOrder(
    const std::array<GlassCode, BOARD_MAX_GLASSES>& glasses, int size) {
  std::array<std::uint8_t, BOARD_MAX_GLASSES> order{};
  for (int i = 0; i < size; ++i) {
    order[i] = static_cast<std::uint8_t>(i);
  }
  std::stable_sort(order.begin(), order.begin() + size,
                   [&](std::uint8_t a, std::uint8_t b) { return glasses[a] > glasses[b]; });
  return order;
}

// Packs a board as the game holds it: each glass its colour numbers bottom to top, in board
// order (glass i of the result is glass i of `glasses`), colours renumbered 1..15 in the order
// they are first met. False with a reason when it does not fit (more than 16 glasses, more
// than 4 units in a glass, more than 15 colours); `out` is then left as it was.
bool BoardFromGlasses(const std::vector<std::vector<int>>& glasses, Board& out, std::string& error);

}  // namespace levelkit
