/*
 * Turns raw level times into one LevelStats per level and writes those as a text table or as CSV.
 * SummariseLevels groups and sorts the times; both formatters take its kind of result and keep the
 * order they are given. The text table shows seconds, while the CSV keeps milliseconds.
 */
#include "Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace server {

std::vector<LevelStats> SummariseLevels(const std::vector<LevelTimeRow>& rows) {
  std::map<int32_t, std::vector<int64_t>> byLevel;
  // A set, so that a player who won a level several times counts once in players but each time in
  // wins.
  std::map<int32_t, std::set<std::string>> players;
  for (const LevelTimeRow& r : rows) {
    byLevel[r.level].push_back(r.timeMs);
    players[r.level].insert(r.userId);
  }
  std::vector<LevelStats> out;
  for (auto& [level, times] : byLevel) {
    // The median and the p90 below both pick by position and need sorted times.
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    LevelStats s;
    s.level = level;
    s.wins = static_cast<int64_t>(n);
    s.medianMs = n % 2 == 1
                     ? static_cast<double>(times[n / 2])
                     : (static_cast<double>(times[n / 2 - 1]) + static_cast<double>(times[n / 2])) / 2.0;
    // The nearest rank, counted from 1: for 10 times it is 9, so index 8; for a single time it is
    // 1, so index 0.
    const size_t rank = static_cast<size_t>(std::ceil(0.9 * static_cast<double>(n)));
    s.p90Ms = times[std::max<size_t>(rank, 1) - 1];
    s.players = static_cast<int64_t>(players[level].size());
    out.push_back(s);
  }
  return out;
}

namespace {
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}
}  // namespace

std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The cast below keeps bytes from 0x80 up, such as those of UTF-8 letters, from counting as
    // negative and turning into "?".
    if (c == '\n')
      out += "\\n";
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      out += '?';
    else
      out += c;
  }
  return out;
}

std::string FormatReport(const std::vector<LevelStats>& stats, const std::vector<FeedbackRow>& feedback) {
  std::string out = "level  wins  median_s  p90_s\n";
  for (const LevelStats& s : stats) {
    char line[96];
    std::snprintf(line, sizeof line, "%5d %5lld %9.1f %6.1f\n", s.level, static_cast<long long>(s.wins),
                  s.medianMs / 1000.0, static_cast<double>(s.p90Ms) / 1000.0);
    out += line;
  }
  out += "feedback: " + std::to_string(feedback.size()) + "\n";
  for (const FeedbackRow& f : feedback)
    out += "  [" + std::to_string(f.at) + "] " + Printable(f.userId) + ": " + Printable(f.text) + "\n";
  return out;
}

std::string FormatCsv(const std::vector<LevelStats>& stats) {
  std::string out = "level,wins,median_ms,p90_ms\n";
  for (const LevelStats& s : stats)
    out += std::to_string(s.level) + "," + std::to_string(s.wins) + "," + Number(s.medianMs) + "," +
           std::to_string(s.p90Ms) + "\n";
  return out;
}

}  // namespace server
