#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameStore.h"

namespace server {

// A text from outside (feedback, a requested path) as it may be printed: a newline becomes
// "\n" and any other control character "?", so it can neither drive the terminal nor forge a
// line of its own.
std::string Printable(const std::string& text);

// One row per level that has times, in level order.
std::vector<LevelStats> SummariseLevels(const std::vector<LevelTimeRow>& rows);

// The table as printed: a header line, then one line per level, then the feedback.
std::string FormatReport(const std::vector<LevelStats>& stats, const std::vector<FeedbackRow>& feedback);
// The same table as CSV: level,wins,median_ms,p90_ms.
std::string FormatCsv(const std::vector<LevelStats>& stats);

}  // namespace server
