#pragma once

#include "Generator.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace levelkit {

// Pours as text, "2>1 2>0": source index, '>', destination index, separated by spaces.
std::string FormatMoves(const std::vector<Move>& moves);
// False with a reason when the text is not of that form.
bool ParseMoves(std::string_view text, std::vector<Move>& out, std::string& error);

// One row of the level table: what the tool measured for one level.
struct LevelRow {
  int number = 0;
  int glasses = 0;
  int colours = 0;
  int empties = 0;
  int units = 0;
  std::uint64_t statesExplored = 0;
  int deadEnds = 0;
  std::vector<Move> solution;
};

LevelRow RowOf(const GeneratedLevel& level);

// The table as CSV with a header line:
// level,glasses,colours,empties,units,solution_length,states_explored,dead_ends,solution
std::string WriteLevelsCsv(const std::vector<LevelRow>& rows);
// Reads a table written by WriteLevelsCsv; false with the line and fault otherwise.
bool ReadLevelsCsv(std::string_view text, std::vector<LevelRow>& out, std::string& error);

// A chart of the set: the difficulty (percent of random games that get stuck) and the
// glasses per level, against the level number, with a running mean of the difficulty.
std::string WriteDifficultySvg(const std::vector<LevelRow>& rows);

}  // namespace levelkit
