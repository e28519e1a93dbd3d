#include <gtest/gtest.h>

#include "Report.h"
#include "ReportChart.h"

namespace server_test {
namespace {

std::vector<server::LevelTimeRow> Times(int level, std::initializer_list<int> ms) {
  std::vector<server::LevelTimeRow> rows;
  for (int t : ms) rows.push_back({"u", level, t, 0});
  return rows;
}

// The expected p90 is a time from the input, not a blend: the fourth of four wins, the ninth of
// ten. The median of those ten is (50 + 60) / 2 = 55.
TEST(ReportTest, WinsMedianAndNinetiethPercentilePerLevel) {
  struct Case {
    const char* what;
    std::vector<server::LevelTimeRow> rows;
    int64_t wins;
    double median;
    int64_t p90;
  } cases[] = {
      {"one win", Times(1, {4000}), 1, 4000, 4000},
      {"an odd count, unsorted", Times(2, {9000, 1000, 5000}), 3, 5000, 9000},
      {"an even count takes the mean of the middle two", Times(3, {1000, 2000, 3000, 4000}), 4, 2500, 4000},
      {"ten wins: the ninth time", Times(4, {10, 20, 30, 40, 50, 60, 70, 80, 90, 1000}), 10, 55, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto stats = server::SummariseLevels(c.rows);
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].wins, c.wins);
    EXPECT_DOUBLE_EQ(stats[0].medianMs, c.median);
    EXPECT_EQ(stats[0].p90Ms, c.p90);
  }
}

TEST(ReportTest, LevelsInOrderAsTextAndCsv) {
  // Level 12 goes in first, yet level 3 must come out first.
  auto rows = Times(12, {61234});
  const auto more = Times(3, {1000, 3000});
  rows.insert(rows.end(), more.begin(), more.end());
  const auto stats = server::SummariseLevels(rows);
  EXPECT_EQ(server::FormatCsv(stats), "level,wins,median_ms,p90_ms\n3,2,2000.0,3000\n12,1,61234.0,61234\n");
  const std::string text = server::FormatReport(stats, {{"u1", "hard\n\x1b[2Jlevel", 7}});
  // The CSV keeps milliseconds while the report shows seconds: 2000 ms is printed as 2.0.
  EXPECT_NE(text.find("    3     2       2.0    3.0\n"), std::string::npos) << text;
  // A player's text cannot move the terminal's cursor or break the line.
  EXPECT_NE(text.find("u1: hard\\n?[2Jlevel\n"), std::string::npos) << text;
}

// The chart has one bar (players) and one point on each line (median, p90) per level, the
// harder level's points higher; with no times it says so rather than draw nothing.
TEST(ReportTest, TheChartDrawsEachLevelsTimesAndPlayers) {
  std::vector<server::LevelStats> stats = {
      {1, 10, 20000, 40000, 10}, {2, 8, 90000, 150000, 8}, {3, 5, 25000, 50000, 5}};
  const std::string svg = server::LevelChartSvg(stats);
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  EXPECT_NE(svg.find("</svg>\n"), std::string::npos);
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<polyline"), 2u);
  EXPECT_EQ(count("<circle"), 6u);
  EXPECT_NE(svg.find("<title>level 2: 8 players, 8 wins</title>"), std::string::npos);
  // Level 2's median point sits above (a smaller y than) its neighbours'.
  auto medianY = [&](size_t i) {
    size_t at = 0;
    for (size_t k = 0; k <= 3 + i; ++k) at = svg.find("<circle", at + 1);
    const size_t cy = svg.find("cy=\"", at) + 4;
    return std::stod(svg.substr(cy, svg.find('"', cy) - cy));
  };
  EXPECT_LT(medianY(1), medianY(0));
  EXPECT_LT(medianY(1), medianY(2));
  EXPECT_NE(server::LevelChartSvg({}).find("(no level times yet)"), std::string::npos);
}

}  // namespace
}  // namespace server_test
