#include "DifficultyReport.h"
#include "Generator.h"
#include "Par.h"
#include "PlainRules.h"
#include "puzzle/Solver.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>

namespace {

using namespace levelkit;

// The seed of the shipped set, as in the command in docs/levels/README.md.
constexpr std::uint64_t SHIPPED_SEED = 2024;

class ShippedLevels : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    text = new std::string(plain::ReadFile(CUPFUL_LEVEL_FILE));
    list = new LevelListCfg;
    std::string error;
    parsed = ParseLevelListCfg(*text, *list, error);
    parseError = new std::string(error);
    rows = new std::vector<LevelRow>;
    tableRead = ReadLevelsCsv(plain::ReadFile(CUPFUL_LEVEL_TABLE), *rows, error);
    tableError = new std::string(error);
  }
  static void TearDownTestSuite() {
    delete text;
    delete list;
    delete parseError;
    delete rows;
    delete tableError;
  }
  void SetUp() override {
    ASSERT_TRUE(parsed) << CUPFUL_LEVEL_FILE << ": " << *parseError;
    ASSERT_TRUE(tableRead) << CUPFUL_LEVEL_TABLE << ": " << *tableError;
  }

  static inline std::string* text = nullptr;
  static inline LevelListCfg* list = nullptr;
  static inline bool parsed = false;
  static inline std::string* parseError = nullptr;
  static inline std::vector<LevelRow>* rows = nullptr;
  static inline bool tableRead = false;
  static inline std::string* tableError = nullptr;
};

TEST_F(ShippedLevels, HoldsAThousandLevelsOnePerLine) {
  EXPECT_GE(list->a.size(), 1000u);
  EXPECT_EQ(*text, WriteLevelListCfgByLine(*list)) << "the file is not in the tool's own form";
}

TEST_F(ShippedLevels, EveryLevelKeepsTheRulesOfTheFile) {
  std::set<int> coloursUsed;
  for (std::size_t i = 0; i < list->a.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const std::vector<GlassInfoCfg> glasses = list->a[i].b;
    ASSERT_LE(glasses.size(), 15u);
    std::map<int, int> counts;
    bool allBeforeDone = true;
    for (std::size_t g = 0; g < glasses.size(); ++g) {
      const std::vector<int>& units = glasses[g].c;
      ASSERT_LE(units.size(), 4u) << "glass " << g;
      // A complete glass would celebrate while the level is built, and would win it
      // there if every glass before it were empty or complete.
      EXPECT_FALSE(plain::Complete(units)) << "glass " << g;
      if (plain::Complete(units)) {
        EXPECT_FALSE(allBeforeDone) << "won while it is built, at glass " << g;
      }
      allBeforeDone = allBeforeDone && (units.empty() || plain::Complete(units));
      for (int unit : units) {
        ASSERT_GE(unit, 1);
        ASSERT_LE(unit, 20);
        ++counts[unit];
        coloursUsed.insert(unit);
      }
    }
    for (const auto& [colour, count] : counts) {
      EXPECT_EQ(count % 4, 0) << "colour " << colour;
    }
    EXPECT_FALSE(plain::Won(plain::FromLevel(list->a[i])));
  }
  EXPECT_EQ(coloursUsed.size(), 20u) << "the set should use every colour";
}

TEST_F(ShippedLevels, LevelOneFollowsThePourTutorial) {
  plain::Glasses board = plain::FromLevel(list->a[0]);
  ASSERT_EQ(board.size(), 3u);
  // Lift glass 2, pour onto glass 1; lift glass 2 again, pour onto glass 0.
  ASSERT_TRUE(plain::Pour(board, 2, 1));
  EXPECT_FALSE(plain::Won(board));
  ASSERT_FALSE(board[2].empty()) << "glass 2 must still hold water to be lifted again";
  ASSERT_TRUE(plain::Pour(board, 2, 0));
  EXPECT_TRUE(plain::Won(board));

  Solver solver;
  EXPECT_EQ(solver.Solve(list->a[0]).status, SolveStatus::Solved);
}

TEST_F(ShippedLevels, TableDescribesEveryLevel) {
  ASSERT_EQ(rows->size(), list->a.size());
  for (std::size_t i = 0; i < rows->size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const LevelRow& row = (*rows)[i];
    const std::vector<GlassInfoCfg> glasses = list->a[i].b;
    std::set<int> colours;
    int units = 0;
    int empties = 0;
    for (const GlassInfoCfg& glass : glasses) {
      colours.insert(glass.c.begin(), glass.c.end());
      units += static_cast<int>(glass.c.size());
      empties += glass.c.empty() ? 1 : 0;
    }
    EXPECT_EQ(row.number, static_cast<int>(i + 1));
    EXPECT_EQ(row.glasses, static_cast<int>(glasses.size()));
    EXPECT_EQ(row.colours, static_cast<int>(colours.size()));
    EXPECT_EQ(row.empties, empties);
    EXPECT_EQ(row.units, units);
  }
}

// Each recorded solution, poured by the game's rules without the extra glass, wins exactly
// at its last pour.
TEST_F(ShippedLevels, RecordedSolutionsWin) {
  ASSERT_EQ(rows->size(), list->a.size());
  for (std::size_t i = 0; i < rows->size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    plain::Glasses board = plain::FromLevel(list->a[i]);
    const std::vector<Move>& solution = (*rows)[i].solution;
    ASSERT_FALSE(solution.empty());
    for (std::size_t p = 0; p < solution.size(); ++p) {
      ASSERT_FALSE(plain::Won(board)) << "already won before pour " << p + 1;
      ASSERT_TRUE(plain::Pour(board, solution[p].src, solution[p].des))
          << "pour " << p + 1 << " (" << solution[p].src << ">" << solution[p].des << ") is not allowed";
    }
    EXPECT_TRUE(plain::Won(board));
  }
}

// Solving the whole set takes well under a second, so every level is solved afresh and its
// new solution poured by the plain rules.
TEST_F(ShippedLevels, SolverSolvesEveryLevelWithoutTheExtraGlass) {
  Solver solver;
  for (std::size_t i = 0; i < list->a.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const SolveResult result = solver.Solve(list->a[i]);
    ASSERT_EQ(result.status, SolveStatus::Solved) << SolveStatusName(result.status);
    plain::Glasses board = plain::FromLevel(list->a[i]);
    for (const Move& move : result.moves) {
      ASSERT_TRUE(plain::Pour(board, move.src, move.des));
    }
    EXPECT_TRUE(plain::Won(board));
  }
}

TEST_F(ShippedLevels, StartWithQuickWinsAndGrowInBandsWithBreathers) {
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_LE((*rows)[i].glasses, 5) << "level " << i + 1;
    EXPECT_LE((*rows)[i].solution.size(), 8u) << "level " << i + 1;
  }
  // Means over blocks of 100 levels: glasses, and the share of random games that get stuck,
  // rise until the board reaches its full size.
  auto mean = [&](std::size_t from, auto field) {
    double sum = 0;
    for (std::size_t i = from; i < from + 100; ++i) {
      sum += field((*rows)[i]);
    }
    return sum / 100;
  };
  auto glasses = [](const LevelRow& row) { return static_cast<double>(row.glasses); };
  auto stuck = [](const LevelRow& row) { return static_cast<double>(row.deadEnds); };
  for (std::size_t block = 0; block + 100 < 500; block += 100) {
    EXPECT_LT(mean(block, glasses), mean(block + 100, glasses)) << "block from level " << block + 1;
    EXPECT_LE(mean(block, stuck), mean(block + 100, stuck)) << "block from level " << block + 1;
  }
  EXPECT_GT(mean(list->a.size() - 100, stuck), mean(0, stuck) + 50);
  EXPECT_EQ(mean(list->a.size() - 100, glasses) > 13, true);
  // An easier level now and then: in every stretch of 20 levels past the first ones, some
  // level is smaller than the one before it.
  for (std::size_t from = 20; from + 20 <= rows->size(); from += 20) {
    bool breather = false;
    for (std::size_t i = from; i < from + 20; ++i) {
      breather = breather || (*rows)[i].glasses < (*rows)[i - 1].glasses;
    }
    EXPECT_TRUE(breather) << "no easier level among levels " << from + 1 << " to " << from + 20;
  }
}

// The committed file is what the documented command makes: its first levels come out of
// the generator again, byte for byte, without regenerating the whole set.
// The par is the fewest pours as the player counts them, here counted again by a plain
// breadth-first search over the game's rules (glass order and all, none of the solver's code),
// on the levels small enough for it: the first 20 and a spread over the file.
TEST_F(ShippedLevels, TheParIsTheFewestPoursABreadthFirstSearchFinds) {
  std::vector<int> sample;
  for (int number = 1; number <= 20; ++number) sample.push_back(number);
  // Levels of 6 to 13 glasses whose boards a plain search can count in well under a second.
  sample.insert(sample.end(), {29, 36, 64, 162, 225, 295, 302, 330, 351, 435});
  Solver solver;
  for (int number : sample) {
    const LevelInfoCfg level = list->a[static_cast<std::size_t>(number - 1)];
    const int fewest = plain::ShortestByBruteForce(plain::FromLevel(level));
    EXPECT_EQ(level.par, fewest) << "level " << number << " in the file";
    // The shortest search finds it again (levels 302, 351 and 435 once came out a pour long).
    const ParResult found = FindPar(level, solver, 1'000'000);
    EXPECT_TRUE(found.proven) << "level " << number;
    EXPECT_EQ(found.pours, fewest) << "level " << number << " searched again";
  }
}

// Every level has a par, proven fewest, and no recorded solution beats it.
TEST_F(ShippedLevels, EveryLevelHasAProvenParNoSolutionBeats) {
  ASSERT_EQ(rows->size(), list->a.size());
  for (std::size_t i = 0; i < list->a.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    EXPECT_GT(list->a.Par(i), 0);
    EXPECT_TRUE(list->a.ParProven(i));
    EXPECT_LE(list->a.Par(i), static_cast<int>((*rows)[i].solution.size()));
  }
}

// Where the shortest search runs out, the par is the best line found, said to be unproven; where
// nothing is found there is no par.
TEST_F(ShippedLevels, AParTheBudgetCannotProveIsTheBestFoundAndSaysSo) {
  Solver solver;
  // Level 649 takes 295,646 states to prove its par of 36; weight 2 finds 37 in 316.
  const LevelInfoCfg level = list->a[648];
  const ParResult proven = FindPar(level, solver, 400'000);
  EXPECT_TRUE(proven.found && proven.proven);
  EXPECT_EQ(proven.pours, 36);
  const ParResult best = FindPar(level, solver, 10'000);
  EXPECT_TRUE(best.found);
  EXPECT_FALSE(best.proven);
  EXPECT_EQ(best.pours, 37);
  const ParResult none = FindPar(level, solver, 50);
  EXPECT_FALSE(none.found);
  EXPECT_NE(none.error.find("budget exhausted"), std::string::npos) << none.error;
}

TEST_F(ShippedLevels, GeneratorReproducesTheFirstLevels) {
  GeneratorOptions options;
  options.seed = SHIPPED_SEED;
  options.count = 60;
  options.jobs = 2;
  LevelListCfg prefix;
  for (const GeneratedLevel& level : GenerateLevels(options)) {
    prefix.a.push_back(level.level);
  }
  LevelListCfg shipped;
  shipped.a = list->a;
  shipped.a.resize(60);
  EXPECT_EQ(WriteLevelListCfgByLine(prefix), WriteLevelListCfgByLine(shipped));
}

}  // namespace
