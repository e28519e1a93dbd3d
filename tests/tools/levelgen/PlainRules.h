#pragma once

// The rule of play written out plainly on lists of units, as the game's tap handling applies
// it, so that the packed solver is checked against something that shares none of its code.

#include "puzzle/LevelCfg.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace plain {

using Glasses = std::vector<std::vector<int>>;

inline Glasses FromLevel(const LevelInfoCfg& level) {
  Glasses glasses;
  for (const GlassInfoCfg& glass : level.b) {
    glasses.push_back(glass.c);
  }
  return glasses;
}

inline bool Complete(const std::vector<int>& glass) {
  return glass.size() == 4 && std::count(glass.begin(), glass.end(), glass.front()) == 4;
}

inline bool Won(const Glasses& glasses) {
  return std::all_of(glasses.begin(), glasses.end(), [](const auto& g) { return g.empty() || Complete(g); });
}

// Lift `src`, then tap `des`: true when that pours, with the units moved. A complete glass
// ignores taps; an empty one cannot be lifted; a full or differently topped destination
// only moves the selection.
inline bool Pour(Glasses& glasses, int src, int des, int* moved = nullptr) {
  const int size = static_cast<int>(glasses.size());
  if (src < 0 || des < 0 || src >= size || des >= size || src == des) {
    return false;
  }
  std::vector<int>& s = glasses[static_cast<std::size_t>(src)];
  std::vector<int>& d = glasses[static_cast<std::size_t>(des)];
  if (s.empty() || Complete(s) || Complete(d) || d.size() >= 4) {
    return false;
  }
  if (!d.empty() && d.back() != s.back()) {
    return false;
  }
  const int colour = s.back();
  int run = 0;
  while (run < static_cast<int>(s.size()) && s[s.size() - 1 - static_cast<std::size_t>(run)] == colour) {
    ++run;
  }
  const int count = std::min(run, 4 - static_cast<int>(d.size()));
  for (int i = 0; i < count; ++i) {
    s.pop_back();
    d.push_back(colour);
  }
  if (moved != nullptr) {
    *moved = count;
  }
  return true;
}

// Every board reachable from `start` under the plain rules, breadth first: the fewest pours
// to a win, or -1. Boards are kept with their glasses sorted, since the order in which glasses
// stand changes nothing that can still be done.
inline int ShortestByBruteForce(Glasses start) {
  std::sort(start.begin(), start.end());
  std::set<Glasses> seen{start};
  std::vector<Glasses> layer{start};
  for (int depth = 0; !layer.empty(); ++depth) {
    std::vector<Glasses> next;
    for (const Glasses& board : layer) {
      if (Won(board)) {
        return depth;
      }
      const int size = static_cast<int>(board.size());
      for (int s = 0; s < size; ++s) {
        for (int d = 0; d < size; ++d) {
          Glasses after = board;
          if (!Pour(after, s, d)) {
            continue;
          }
          std::sort(after.begin(), after.end());
          if (seen.insert(after).second) {
            next.push_back(std::move(after));
          }
        }
      }
    }
    layer = std::move(next);
  }
  return -1;
}

inline std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << file.rdbuf();
  return buffer.str();
}

}  // namespace plain
