#pragma once

#include <string>
#include <vector>

#include "GameStore.h"

namespace server {

// The report as a picture for the level designer: per level (in level order, one column
// each), the median and p90 solving time as two lines on the left axis (seconds) and the
// number of players that reached it as bars on the right axis. A level much harder than its
// neighbours stands out as a spike. A complete SVG document.
std::string LevelChartSvg(const std::vector<LevelStats>& stats);

}  // namespace server
