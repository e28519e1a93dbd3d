/*
 * Checks the level generator and the table written about its levels. Generated levels are compared
 * as file text, so a difference in content or order shows up, while single deals are inspected
 * glass by glass against the shape that asked for them. The table is written, read back, then
 * damaged in two ways to see that the reader names the spot.
 */
#include "DifficultyReport.h"
#include "Generator.h"
#include "PlainRules.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace levelkit;

std::string FileOf(const std::vector<GeneratedLevel>& levels) {
  LevelListCfg list;
  for (const GeneratedLevel& level : levels) {
    list.a.push_back(level.level);
  }
  return WriteLevelListCfgByLine(list);
}

TEST(Generator, SameSeedSameFileWhateverTheThreadCount) {
  GeneratorOptions options;
  options.seed = 99;
  options.count = 40;
  options.jobs = 1;
  const std::vector<GeneratedLevel> one = GenerateLevels(options);
  options.jobs = 4;
  const std::vector<GeneratedLevel> four = GenerateLevels(options);
  EXPECT_EQ(FileOf(one), FileOf(four));
  std::vector<LevelRow> rowsOne, rowsFour;
  for (std::size_t i = 0; i < one.size(); ++i) {
    rowsOne.push_back(RowOf(one[i]));
    rowsFour.push_back(RowOf(four[i]));
  }
  EXPECT_EQ(WriteLevelsCsv(rowsOne), WriteLevelsCsv(rowsFour));
  EXPECT_EQ(WriteDifficultySvg(rowsOne), WriteDifficultySvg(rowsFour));

  // Guards against a generator that ignores its seed, which would pass every comparison above.
  options.seed = 100;
  EXPECT_NE(FileOf(GenerateLevels(options)), FileOf(one));
}

TEST(Generator, DealsFollowTheirShape) {
  const LevelShape shapes[] = {{2, 2, 1, 0}, {5, 2, 0, 0}, {12, 1, 2, 0}, {13, 2, 0, 0}};
  // One generator with a fixed seed feeds all 120 deals, so they vary yet repeat from run to run.
  Prng prng(5);
  for (const LevelShape& shape : shapes) {
    for (int round = 0; round < 30; ++round) {
      const LevelInfoCfg level = DealLevel(shape, prng);
      ASSERT_EQ(static_cast<int>(level.b.size()), shape.Glasses());
      std::map<int, int> counts;
      for (std::size_t g = 0; g < level.b.size(); ++g) {
        const std::vector<int>& units = level.b[g].c;
        // Filled glasses come first and empty ones last: with 5 colours and no partials, glasses 0
        // to 4 hold units and the rest hold none.
        const bool mustBeEmpty = static_cast<int>(g) >= shape.colours + shape.partials;
        EXPECT_EQ(units.empty(), mustBeEmpty) << "glass " << g;
        EXPECT_FALSE(plain::Complete(units)) << "glass " << g;
        for (int unit : units) {
          ++counts[unit];
        }
      }
      // Four units of each colour, so 5 colours make 20 units however they are spread. Colour ids
      // may be any in 1 to 20, not just the first ones.
      ASSERT_EQ(static_cast<int>(counts.size()), shape.colours);
      for (const auto& [colour, count] : counts) {
        EXPECT_GE(colour, 1);
        EXPECT_LE(colour, 20);
        EXPECT_EQ(count, 4);
      }
    }
  }
}

TEST(Generator, ShapesStayOnTheBoardAndStartSmall) {
  for (int number = 1; number <= 3000; ++number) {
    const LevelShape shape = ShapeForLevel(number);
    ASSERT_LE(shape.Glasses(), LEVEL_MAX_GLASS_NUM) << "level " << number;
    ASSERT_GE(shape.colours, 2) << "level " << number;
  }
  EXPECT_EQ(ShapeForLevel(1).Glasses(), 3);
  EXPECT_LE(ShapeForLevel(2).Glasses(), 5);
}

TEST(DifficultyReport, TableReadsBackAndNamesABrokenLine) {
  LevelRow row;
  row.number = 3;
  row.glasses = 5;
  row.colours = 2;
  row.empties = 2;
  row.units = 8;
  row.statesExplored = 17;
  row.deadEnds = 4;
  row.solution = {{0, 3}, {12, 1}};
  const std::string csv = WriteLevelsCsv({row});
  // The leading newline puts the row after a header line. The sixth value, 2, is the number of
  // pours in the solution, which the row above never sets by itself.
  EXPECT_NE(csv.find("\n3,5,2,2,8,2,17,4,0>3 12>1\n"), std::string::npos) << csv;
  std::vector<LevelRow> back;
  std::string error;
  ASSERT_TRUE(ReadLevelsCsv(csv, back, error)) << error;
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].solution, row.solution);
  EXPECT_EQ(back[0].statesExplored, 17u);

  std::string broken = csv;
  broken.replace(broken.find("12>1"), 4, "12-1");
  EXPECT_FALSE(ReadLevelsCsv(broken, back, error));
  EXPECT_NE(error.find("line 2: pour 2"), std::string::npos) << error;
  std::string wrongLength = csv;
  // The match includes the 17 beside it because a plain ",2," would hit the colours column first.
  // The length then says 3 while two pours are listed.
  wrongLength.replace(wrongLength.find(",2,17,"), 6, ",3,17,");
  EXPECT_FALSE(ReadLevelsCsv(wrongLength, back, error));
  EXPECT_NE(error.find("solution_length is 3"), std::string::npos) << error;
}

}  // namespace
