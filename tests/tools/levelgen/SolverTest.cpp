/*
 * Checks the packed pour, the move list and the solver, partly with hand-worked cases and partly
 * against the plain rules. Small helpers turn lists of units, bottom first, into a packed glass or
 * a level. The pour table runs both implementations on the same glasses. The random test takes the
 * true shortest length from brute force, then pours the solver's moves on a plain board to see
 * that they win. The remaining tests pin the status returned for unsolvable, over-budget and
 * unpackable levels, and that a solver can be reused.
 */
#include "PlainRules.h"
#include "Prng.h"
#include "puzzle/Solver.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace levelkit;

// Puts unit i in bits 4*i to 4*i+3, so the bottom unit is lowest and the top unit is the highest
// non-zero digit: {1, 2, 2} becomes 0x221, and an empty glass is 0. Four units fill 16 bits, so
// longer lists must not be passed.
GlassCode Pack(std::vector<int> units) {
  unsigned code = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    code |= static_cast<unsigned>(units[i]) << (4 * i);
  }
  return static_cast<GlassCode>(code);
}

LevelInfoCfg Level(std::vector<std::vector<int>> glasses) {
  LevelInfoCfg level;
  for (auto& units : glasses) {
    level.b.push_back(GlassInfoCfg{std::move(units)});
  }
  return level;
}

// For a refused pour the two "after" lists stay empty and are not read, since the test returns
// before comparing them.
struct PourCase {
  std::vector<int> src, des;
  bool allowed;
  std::vector<int> srcAfter, desAfter;
};

class PackedPour : public testing::TestWithParam<PourCase> {};

// The packed pour must do what the game does to the lists of units.
TEST_P(PackedPour, MovesTheTopRunAsFarAsThereIsRoom) {
  const PourCase& c = GetParam();
  GlassCode s = Pack(c.src);
  GlassCode d = Pack(c.des);
  // Permission is asked first because the packed pour below is made only for allowed pairs.
  ASSERT_EQ(CanPour(s, d), c.allowed);
  plain::Glasses board{c.src, c.des};
  ASSERT_EQ(plain::Pour(board, 0, 1), c.allowed);
  if (!c.allowed) {
    return;
  }
  // Changes both codes in place. For {1, 2, 2} onto {3, 2}, 0x221 and 0x23 become 0x1 and 0x2223,
  // and the two units moved equal the destination's growth from 2 to 4.
  const int moved = Pour(s, d);
  EXPECT_EQ(s, Pack(c.srcAfter));
  EXPECT_EQ(d, Pack(c.desAfter));
  EXPECT_EQ(moved, static_cast<int>(c.desAfter.size() - c.des.size()));
  EXPECT_EQ(board[0], c.srcAfter);
  EXPECT_EQ(board[1], c.desAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PackedPour,
    testing::Values(PourCase{{1, 2, 2}, {3, 2}, true, {1}, {3, 2, 2, 2}},        // whole run of two
                    PourCase{{2, 2, 2}, {1, 1, 2}, true, {2, 2}, {1, 1, 2, 2}},  // room for one only
                    PourCase{{1, 2}, {}, true, {1}, {2}},                        // into an empty glass
                    PourCase{{3, 3, 3}, {}, true, {}, {3, 3, 3}},                // a whole uniform glass
                    PourCase{{1, 1, 2}, {1}, false, {}, {}},                     // top 2 onto top 1
                    PourCase{{1, 2}, {3, 1, 4, 2}, false, {}, {}},               // full destination
                    PourCase{{5, 5, 5, 5}, {}, false, {}, {}},  // complete glass cannot be lifted
                    PourCase{{}, {1}, false, {}, {}}));         // nothing to pour

TEST(UsefulMoves, LeaveOutPoursThatCannotHelp) {
  Board board;
  std::string error;
  ASSERT_TRUE(EncodeLevel(Level({{1, 1, 1, 1}, {2, 2}, {1, 2, 1}, {}, {}}), board, error)) << error;
  // Room for every ordered pair of glasses, so the list cannot overrun the array.
  Move moves[BOARD_MAX_GLASSES * BOARD_MAX_GLASSES];
  const int count = UsefulMoves(board, moves);
  // A set, so the order in which moves are offered does not matter here.
  std::set<std::pair<int, int>> offered;
  for (int i = 0; i < count; ++i) {
    offered.insert({moves[i].src, moves[i].des});
  }
  // From the complete glass 0: nothing. The uniform glass 1 into an empty one only swaps
  // glasses. Glass 2 is offered the first empty glass, not the second.
  const std::set<std::pair<int, int>> expected{{2, 3}};
  EXPECT_EQ(offered, expected);
}

TEST(Solver, AgreesWithBruteForceOnSmallLevels) {
  // A fixed seed gives the same 150 levels on each run, so a failure can be repeated.
  Prng prng(77);
  Solver solver;
  int solvable = 0;
  int unsolvable = 0;
  for (int round = 0; round < 150; ++round) {
    // Two or three colours in three to five glasses, some of them only partly filled.
    const int colours = prng.Between(2, 3);
    const int filled = colours + prng.Between(0, 1);
    const int empties = prng.Between(0, 2);
    std::vector<int> deck;
    for (int c = 1; c <= colours; ++c) {
      // Four units of each colour, so no level is unsolvable merely because of its colour counts.
      deck.insert(deck.end(), 4, c * 3);
    }
    // Shuffles from the end, swapping each unit with one at or before its place.
    for (int i = static_cast<int>(deck.size()) - 1; i > 0; --i) {
      std::swap(deck[static_cast<std::size_t>(i)], deck[prng.Below(static_cast<std::uint32_t>(i + 1))]);
    }
    plain::Glasses glasses(static_cast<std::size_t>(filled + empties));
    for (std::size_t u = 0; u < deck.size(); ++u) {
      std::size_t g = prng.Below(static_cast<std::uint32_t>(filled));
      // A full glass passes the unit to the next, wrapping round. This ends because 4 * colours
      // units never exceed the 4 * filled places: with two colours and three glasses, 8 units
      // share 12 places.
      while (glasses[g].size() == 4) {
        g = (g + 1) % static_cast<std::size_t>(filled);
      }
      glasses[g].push_back(deck[u]);
    }
    const int shortest = plain::ShortestByBruteForce(glasses);
    LevelInfoCfg level;
    for (const auto& units : glasses) {
      level.b.push_back(GlassInfoCfg{units});
    }
    const SolveResult result = solver.Solve(level);
    SCOPED_TRACE(WriteLevelListCfg(LevelListCfg{{level}}));
    if (shortest < 0) {
      ++unsolvable;
      EXPECT_EQ(result.status, SolveStatus::Unsolvable);
      // There is no line to replay, so the checks on moves are skipped.
      continue;
    }
    ++solvable;
    ASSERT_EQ(result.status, SolveStatus::Solved);
    // With default options a longer line than the shortest is accepted, but a shorter one would
    // mean the two sets of rules disagree.
    EXPECT_GE(static_cast<int>(result.moves.size()), shortest);
    plain::Glasses board = glasses;
    for (const Move& move : result.moves) {
      ASSERT_TRUE(plain::Pour(board, move.src, move.des)) << move.src << ">" << move.des;
    }
    EXPECT_TRUE(plain::Won(board));
    // Weight 1 promises a shortest line.
    SolveOptions shortestOptions;
    shortestOptions.heuristicWeight = 1;
    EXPECT_EQ(static_cast<int>(solver.Solve(level, shortestOptions).moves.size()), shortest);
  }
  // The sample must hold both kinds for the comparison to mean anything.
  EXPECT_GT(solvable, 10);
  EXPECT_GT(unsolvable, 10);
}

TEST(Solver, ProvesATinyLevelUnsolvable) {
  Solver solver;
  // Three full glasses and one empty: a few pours are possible, none leads to a win.
  const LevelInfoCfg level = Level({{1, 2, 3, 3}, {1, 3, 1, 2}, {1, 2, 3, 2}, {}});
  ASSERT_EQ(plain::ShortestByBruteForce(plain::FromLevel(level)), -1);
  const SolveResult result = solver.Solve(level);
  EXPECT_EQ(result.status, SolveStatus::Unsolvable);
  // Each colour appears exactly four times, so the count check cannot settle this level; more than
  // one state shows that the solver really searched.
  EXPECT_GT(result.statesExplored, 1u);
  EXPECT_TRUE(result.moves.empty());
}

TEST(Solver, GivesUpWhenTheBudgetRunsOut) {
  Solver solver;
  SolveOptions options;
  options.stateBudget = 3;
  const SolveResult result = solver.Solve(Level({{1, 2, 3, 1}, {2, 3, 1, 2}, {3, 1, 2, 3}, {}, {}}), options);
  // Running out must be told apart from Unsolvable, which would claim a proof.
  EXPECT_EQ(result.status, SolveStatus::BudgetExhausted);
}

TEST(Solver, ColourCountsThatAreNotFoursCannotBeWon) {
  Solver solver;
  // Three units of each colour can never make a complete glass of four.
  const SolveResult result = solver.Solve(Level({{1, 1, 2}, {2, 2, 1}, {}}));
  EXPECT_EQ(result.status, SolveStatus::Unsolvable);
  EXPECT_NE(result.error.find("not a multiple of 4"), std::string::npos);
}

TEST(Solver, RefusesLevelsItCannotPack) {
  Solver solver;
  EXPECT_EQ(solver.Solve(Level({{1, 1, 1, 1, 1}})).status, SolveStatus::Invalid);
  // Seventeen empty glasses would count as won under the plain rules, so the refusal here comes
  // from the number of glasses alone.
  EXPECT_EQ(solver.Solve(Level(std::vector<std::vector<int>>(17))).status, SolveStatus::Invalid);
}

TEST(Solver, ReusedSolverGivesTheSameAnswerAsAFreshOne) {
  const LevelInfoCfg hard = Level({{1, 2, 3, 4}, {4, 3, 2, 1}, {2, 4, 1, 3}, {3, 1, 4, 2}, {}, {}});
  Solver fresh;
  const SolveResult first = fresh.Solve(hard);
  Solver reused;
  // A level of another size and other colours comes first, so anything left over from it could
  // show in the next answer.
  reused.Solve(Level({{5, 6, 5, 6}, {6, 5, 6, 5}, {}, {}}));
  const SolveResult second = reused.Solve(hard);
  ASSERT_EQ(first.status, SolveStatus::Solved);
  EXPECT_EQ(second.moves, first.moves);
  // Equal state counts catch leftovers that change the search without changing the moves found.
  EXPECT_EQ(second.statesExplored, first.statesExplored);
}

}  // namespace
