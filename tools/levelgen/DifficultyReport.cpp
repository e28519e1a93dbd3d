/*
 * Carries level statistics from generated levels into a CSV table and an SVG chart. RowOf reduces
 * a GeneratedLevel to a LevelRow, WriteLevelsCsv and ReadLevelsCsv turn rows into text and back,
 * and WriteDifficultySvg draws them. Writer and reader share CSV_HEADER and the notation of
 * FormatMoves and ParseMoves, so a change of columns or notation has to be made on both sides.
 * ParseMoves and ReadLevelsCsv assign their output only once the whole input has been accepted.
 */
#include "DifficultyReport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace levelkit {

namespace {

// Accepts text only if the number uses all of it: for "12x" from_chars stops at the x and the
// result is false, though out already holds 12. Leading blanks, a plus sign and values too large
// for T fail as well.
template <class T>
bool ReadNumber(std::string_view text, T& out) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
}

// Gives at least one part and keeps empty ones: "a,,b" gives three, and a separator at the end
// adds an empty last part. The parts are views into text, which has to outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) {
      return parts;
    }
    start = at + 1;
  }
}

// Fixed one-decimal numbers keep the chart byte-identical from run to run.
std::string Num(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.1f", value);
  return buffer;
}

const char* const CSV_HEADER =
    "level,glasses,colours,empties,units,solution_length,states_explored,dead_ends,solution";

}  // namespace

std::string FormatMoves(const std::vector<Move>& moves) {
  std::string out;
  for (const Move& move : moves) {
    if (!out.empty()) {
      out += ' ';
    }
    out += std::to_string(move.src) + '>' + std::to_string(move.des);
  }
  return out;
}

bool ParseMoves(std::string_view text, std::vector<Move>& out, std::string& error) {
  std::vector<Move> moves;
  // Split returns one empty token for empty text, which would fail as a pour, yet FormatMoves
  // writes an empty list that way. A doubled space also yields an empty token and is refused.
  if (!text.empty()) {
    for (std::string_view token : Split(text, ' ')) {
      const std::size_t arrow = token.find('>');
      Move move;
      if (arrow == std::string_view::npos || !ReadNumber(token.substr(0, arrow), move.src) ||
          !ReadNumber(token.substr(arrow + 1), move.des)) {
        error = "pour " + std::to_string(moves.size() + 1) + " is not of the form src>des: \"" +
                std::string(token) + "\"";
        return false;
      }
      moves.push_back(move);
    }
  }
  out = std::move(moves);
  return true;
}

LevelRow RowOf(const GeneratedLevel& level) {
  LevelRow row;
  row.number = level.number;
  row.glasses = level.glasses;
  row.colours = level.colours;
  row.empties = level.empties;
  for (const GlassInfoCfg& glass : level.level.b) {
    row.units += static_cast<int>(glass.c.size());
  }
  row.statesExplored = level.statesExplored;
  row.deadEnds = level.deadEnds;
  row.solution = level.solution;
  return row;
}

// Cells need no quoting, as numbers and pours contain no comma. The pour count beside the pours
// lets the reader notice a solution that was cut short.
std::string WriteLevelsCsv(const std::vector<LevelRow>& rows) {
  std::string out = CSV_HEADER;
  out += '\n';
  for (const LevelRow& row : rows) {
    out += std::to_string(row.number) + ',' + std::to_string(row.glasses) + ',' +
           std::to_string(row.colours) + ',' + std::to_string(row.empties) + ',' + std::to_string(row.units) +
           ',' + std::to_string(row.solution.size()) + ',' + std::to_string(row.statesExplored) + ',' +
           std::to_string(row.deadEnds) + ',' + FormatMoves(row.solution) + '\n';
  }
  return out;
}

bool ReadLevelsCsv(std::string_view text, std::vector<LevelRow>& out, std::string& error) {
  std::vector<std::string_view> lines = Split(text, '\n');
  // A closing newline makes Split add an empty last part, which is no row. Only one is dropped, so
  // a blank line between rows is refused for having 1 cell. A '\r' stays part of its line, so CRLF
  // text fails the header test.
  if (!lines.empty() && lines.back().empty()) {
    lines.pop_back();
  }
  if (lines.empty() || lines.front() != CSV_HEADER) {
    error = "line 1 is not the header " + std::string(CSV_HEADER);
    return false;
  }
  std::vector<LevelRow> rows;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    const std::vector<std::string_view> cells = Split(lines[i], ',');
    if (cells.size() != 9) {
      error = where + "has " + std::to_string(cells.size()) + " cells, not 9";
      return false;
    }
    LevelRow row;
    std::size_t length = 0;
    if (!ReadNumber(cells[0], row.number) || !ReadNumber(cells[1], row.glasses) ||
        !ReadNumber(cells[2], row.colours) || !ReadNumber(cells[3], row.empties) ||
        !ReadNumber(cells[4], row.units) || !ReadNumber(cells[5], length) ||
        !ReadNumber(cells[6], row.statesExplored) || !ReadNumber(cells[7], row.deadEnds)) {
      error = where + "a count is not a whole number";
      return false;
    }
    std::string movesError;
    if (!ParseMoves(cells[8], row.solution, movesError)) {
      error = where + movesError;
      return false;
    }
    if (row.solution.size() != length) {
      error = where + "solution_length is " + std::to_string(length) + " but the solution has " +
              std::to_string(row.solution.size()) + " pours";
      return false;
    }
    rows.push_back(std::move(row));
  }
  out = std::move(rows);
  return true;
}

std::string WriteDifficultySvg(const std::vector<LevelRow>& rows) {
  const double width = 1000;
  const double height = 420;
  const double left = 70;
  const double right = 60;
  const double top = 40;
  const double bottom = 50;
  const double plotW = width - left - right;
  const double plotH = height - top - bottom;
  // At least 1, so an empty list still gives a frame and a label for level 1.
  const int count = std::max<int>(1, static_cast<int>(rows.size()));

  const double maxDifficulty = 100;
  const double maxGlasses = LEVEL_MAX_GLASS_NUM;

  // Takes the levels to be numbered 1 to count: the plot is 870 wide, so level 1 lands on 70 and
  // the last on 940. A single level goes in the middle, at 505, since count - 1 would be a zero
  // divisor.
  auto x = [&](int number) { return left + plotW * (count == 1 ? 0.5 : (number - 1.0) / (count - 1.0)); };
  // SVG's y grows downwards, hence 1 minus the fraction: with a plot height of 330, a value of 100
  // is drawn at 40, 50 at 205 and 0 at 370.
  auto yDifficulty = [&](double value) { return top + plotH * (1.0 - value / maxDifficulty); };
  auto yGlasses = [&](double value) { return top + plotH * (1.0 - value / maxGlasses); };

  std::string svg;
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
         "\" viewBox=\"0 0 " + Num(width) + ' ' + Num(height) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += "<text x=\"" + Num(width / 2) +
         "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">Cupful levels: difficulty "
         "and glasses</text>\n";

  // Grid and axes.
  for (int percent = 0; percent <= 100; percent += 20) {
    const double y = yDifficulty(percent);
    svg += "<line x1=\"" + Num(left) + "\" y1=\"" + Num(y) + "\" x2=\"" + Num(left + plotW) + "\" y2=\"" +
           Num(y) + "\" stroke=\"#e4e4e4\"/>\n";
    svg += "<text x=\"" + Num(left - 6) + "\" y=\"" + Num(y + 4) +
           "\" text-anchor=\"end\" fill=\"#3060c0\">" + std::to_string(percent) + "%</text>\n";
  }
  for (int glasses = 0; glasses <= LEVEL_MAX_GLASS_NUM; glasses += 5) {
    svg += "<text x=\"" + Num(left + plotW + 6) + "\" y=\"" + Num(yGlasses(glasses) + 4) +
           "\" fill=\"#c05020\">" + std::to_string(glasses) + "</text>\n";
  }
  const int stepLabel = count > 500 ? 100 : (count > 100 ? 50 : 10);
  // The first step is one shorter, which puts labels at 1, 10, 20 rather than 1, 11, 21. With 300
  // levels the step is 50: 1, 50, 100 and on to 300.
  for (int number = 1; number <= count; number += (number == 1 ? stepLabel - 1 : stepLabel)) {
    svg += "<text x=\"" + Num(x(number)) + "\" y=\"" + Num(top + plotH + 18) + "\" text-anchor=\"middle\">" +
           std::to_string(number) + "</text>\n";
  }
  svg += "<rect x=\"" + Num(left) + "\" y=\"" + Num(top) + "\" width=\"" + Num(plotW) + "\" height=\"" +
         Num(plotH) + "\" fill=\"none\" stroke=\"#808080\"/>\n";
  svg += "<text x=\"" + Num(left + plotW / 2) + "\" y=\"" + Num(height - 12) +
         "\" text-anchor=\"middle\">level</text>\n";
  // The rotation centre equals the text's own anchor, (18, 205), so the label turns in place.
  svg += "<text x=\"18\" y=\"" + Num(top + plotH / 2) +
         "\" text-anchor=\"middle\" fill=\"#3060c0\" transform=\"rotate(-90 18 " + Num(top + plotH / 2) +
         ")\">difficulty: random games stuck</text>\n";
  svg += "<text x=\"" + Num(width - 14) + "\" y=\"" + Num(top + plotH / 2) +
         "\" text-anchor=\"middle\" fill=\"#c05020\" transform=\"rotate(90 " + Num(width - 14) + ' ' +
         Num(top + plotH / 2) + ")\">glasses</text>\n";

  // One dot per level, the glasses as a step line, a running mean over 25 levels.
  svg += "<g fill=\"#3060c0\" fill-opacity=\"0.35\">\n";
  for (const LevelRow& row : rows) {
    svg += "<circle cx=\"" + Num(x(row.number)) + "\" cy=\"" + Num(yDifficulty(row.deadEnds)) +
           "\" r=\"1.6\"/>\n";
  }
  svg += "</g>\n";
  std::string glassesPath;
  std::string meanPath;
  double sum = 0;
  const std::size_t window = 25;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double gx = x(rows[i].number);
    const double gy = yGlasses(rows[i].glasses);
    // Draws steps: H keeps the previous level's height up to this x, then V jumps to the new
    // value. The first point has to be an M with both coordinates.
    glassesPath += (i == 0 ? "M" : " H") + Num(gx) + (i == 0 ? ' ' + Num(gy) : " V" + Num(gy));
    sum += rows[i].deadEnds;
    // The window trails: i = 25 drops row 0, and the mean covers rows 1 to 25. The first 24 rows
    // divide by i + 1 instead. Neighbours are taken by position, so the rows have to be in level
    // order.
    if (i >= window) {
      sum -= rows[i - window].deadEnds;
    }
    const double mean = sum / static_cast<double>(std::min(i + 1, window));
    meanPath += (i == 0 ? "M" : " L") + Num(gx) + ' ' + Num(yDifficulty(mean));
  }
  svg += "<path d=\"" + glassesPath + "\" fill=\"none\" stroke=\"#c05020\" stroke-width=\"1\"/>\n";
  svg += "<path d=\"" + meanPath + "\" fill=\"none\" stroke=\"#1a3a80\" stroke-width=\"2\"/>\n";

  // Legend.
  const double lx = left + 12;
  // SVG paints in text order, so the legend, added last, lies over dots and lines. Its entries sit
  // 18 apart, at 54, 72 and 90.
  const double ly = top + 14;
  svg +=
      "<circle cx=\"" + Num(lx) + "\" cy=\"" + Num(ly) + "\" r=\"3\" fill=\"#3060c0\" fill-opacity=\"0.5\"/>";
  svg += "<text x=\"" + Num(lx + 10) + "\" y=\"" + Num(ly + 4) + "\">difficulty, one dot per level</text>\n";
  svg += "<line x1=\"" + Num(lx - 6) + "\" y1=\"" + Num(ly + 18) + "\" x2=\"" + Num(lx + 6) + "\" y2=\"" +
         Num(ly + 18) + "\" stroke=\"#1a3a80\" stroke-width=\"2\"/>";
  svg += "<text x=\"" + Num(lx + 10) + "\" y=\"" + Num(ly + 22) + "\">running mean over 25 levels</text>\n";
  svg += "<line x1=\"" + Num(lx - 6) + "\" y1=\"" + Num(ly + 36) + "\" x2=\"" + Num(lx + 6) + "\" y2=\"" +
         Num(ly + 36) + "\" stroke=\"#c05020\"/>";
  svg += "<text x=\"" + Num(lx + 10) + "\" y=\"" + Num(ly + 40) + "\">glasses (right axis)</text>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace levelkit
