#pragma once

#include <algorithm>
#include <deque>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ScreensEnv.h"
#include "TempDir.h"
#include "puzzle/DeadEndNotice.h"
#include "puzzle/HintGuide.h"
#include "puzzle/SolverService.h"

namespace screens_test {

// Levels of the level file below.
enum AdviceLevel : int {
  kPourTutorial = 1,  // the pour tutorial's board, as the game's first level
  // [3,3,2,1] [1,1,2,3] [3,2,1,2] []: won in 8 pours at best. Pouring glass 1 onto the empty
  // glass 3 loses it; pouring 2 onto 1 after that loses it one pour deeper. An added glass
  // saves both, and moves are left in both.
  kDeadEnd = 2,
  // [1,1,1,2] [2,2,1] [1] []: five units of one colour and three of the other: no pour and
  // no glass can ever win it.
  kNeverWon = 3,
  // [1,2,2] [3,2,2]: one pour and no whole run can move any more.
  kNoPourLeft = 4,
  // kDeadEnd's four glasses, then eleven complete ones: three rows of five.
  kCrowdedDeadEnd = 5,
};

inline constexpr const char* kAdviceLevels = R"({"a":[
 {"b":[{"c":[1,1,1]},{"c":[2,2,2]},{"c":[1,2]}]},
 {"b":[{"c":[3,3,2,1]},{"c":[1,1,2,3]},{"c":[3,2,1,2]},{"c":[]}]},
 {"b":[{"c":[1,1,1,2]},{"c":[2,2,1]},{"c":[1]},{"c":[]}]},
 {"b":[{"c":[1,2,2]},{"c":[3,2,2]}]},
 {"b":[{"c":[3,3,2,1]},{"c":[1,1,2,3]},{"c":[3,2,1,2]},{"c":[]},
       {"c":[4,4,4,4]},{"c":[5,5,5,5]},{"c":[6,6,6,6]},{"c":[7,7,7,7]},{"c":[8,8,8,8]},{"c":[9,9,9,9]},
       {"c":[10,10,10,10]},{"c":[11,11,11,11]},{"c":[12,12,12,12]},{"c":[13,13,13,13]},{"c":[14,14,14,14]}]}
]})";

// The real main scene on the level file above (written into a folder of the test's own),
// with the solver's worker waited for where a test needs its answer.
class AdviceEnv : public ScreensEnv {
 protected:
  void SetUp() override {
    levels = std::make_unique<eng::test::TempDir>();
    std::filesystem::create_directories(levels->Path() / "Cfg");
    std::ofstream(levels->Path() / "Cfg" / "levelCfg.json") << kAdviceLevels;
    levelData = levels->Path().string();
    ScreensEnv::SetUp();
  }

  HintGuide& Hint() { return *game->Hint(); }
  DeadEndNotice& DeadEnd() { return *game->DeadEnd(); }

  // Lets the worker answer what the board asked, then a frame reads the answers; a verdict
  // asks about one board at a time (the board, each undo, the added glass), so a few rounds.
  void Solve(int rounds = 8) {
    for (int i = 0; i < rounds; ++i) {
      game->Solver()->WaitIdle();
      Frame();
    }
  }

  // The fewest pours that win the board as it stands (with an empty glass more when
  // `extraGlass`), -1 when none does: a breadth-first count over the game's rule of play,
  // independent of the solver. The boards of these levels are small.
  int FewestPours(bool extraGlass = false) {
    using Glasses = std::vector<std::vector<int>>;
    auto complete = [](const std::vector<int>& g) {
      return g.size() == 4 && std::count(g.begin(), g.end(), g[0]) == 4;
    };
    auto won = [&](const Glasses& b) {
      return std::all_of(b.begin(), b.end(), [&](const auto& g) { return g.empty() || complete(g); });
    };
    auto key = [](Glasses b) {
      std::sort(b.begin(), b.end());
      return b;
    };
    Glasses start = Board();
    if (extraGlass) start.emplace_back();
    std::set<Glasses> seen{key(start)};
    std::deque<std::pair<Glasses, int>> open{{start, 0}};
    while (!open.empty()) {
      auto [b, pours] = open.front();
      open.pop_front();
      if (won(b)) return pours;
      for (size_t s = 0; s < b.size(); ++s) {
        for (size_t d = 0; d < b.size(); ++d) {
          if (s == d || b[s].empty() || complete(b[s]) || b[d].size() >= 4) continue;
          if (!b[d].empty() && b[d].back() != b[s].back()) continue;
          Glasses next = b;
          const int colour = next[s].back();
          while (!next[s].empty() && next[s].back() == colour && next[d].size() < 4) {
            next[d].push_back(colour);
            next[s].pop_back();
          }
          if (seen.insert(key(next)).second) open.emplace_back(std::move(next), pours + 1);
        }
      }
    }
    return -1;
  }
  bool WinnableNow() { return FewestPours() >= 0; }

  // Spends the level's free undos, as five pours each taken back would.
  void UseAllUndos() {
    game->curBackNum = GameManager::MAX_BACK_NUM;
    game->RefreshBackTxt();
  }

  nlohmann::json GameDump() const {
    nlohmann::json out;
    game->Dump(out);
    return out;
  }

  std::unique_ptr<eng::test::TempDir> levels;
};

}  // namespace screens_test
