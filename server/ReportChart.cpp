/*
 * Draws the level statistics as an SVG string, built from back to front because SVG paints later
 * elements over earlier ones. LevelChartSvg first finds the largest values, rounds them up to axis
 * ends with NiceStep, and makes the x and y mappings from these. Everything after that goes
 * through those mappings: grid and labels, player bars, the two lines, level numbers, base line
 * and legend. Seconds and players have separate scales on one plot area.
 */
#include "ReportChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace server {

namespace {

constexpr double kWidth = 960;
constexpr double kHeight = 440;
constexpr double kLeft = 64;
constexpr double kRight = 72;
constexpr double kTop = 48;
constexpr double kBottom = 56;

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// A round step for an axis from 0 to `max` in about five parts.
double NiceStep(double max) {
  // The logarithm below needs a value above 0; with nothing to show any positive step will do.
  if (max <= 0) return 1;
  const double raw = max / 5;
  // The power of ten at or below raw. For a max of 37 raw is 7.4 and the magnitude 1, so the
  // factors 1 to 5 are too small and the step becomes 10.
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  for (double f : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= f * magnitude) return f * magnitude;
  // A fallback for rounding in the logarithm; normally raw is below ten magnitudes and the last
  // factor has matched.
  return 10 * magnitude;
}

// Shortens large values to fit the margins: 2500 becomes "2.5k" and 3000000 becomes "3M".
std::string AxisLabel(double v) {
  char text[32];
  if (v >= 1000000)
    std::snprintf(text, sizeof text, "%gM", v / 1000000);
  else if (v >= 1000)
    std::snprintf(text, sizeof text, "%gk", v / 1000);
  else
    std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

std::string LevelChartSvg(const std::vector<LevelStats>& stats) {
  const double plotW = kWidth - kLeft - kRight;
  const double plotH = kHeight - kTop - kBottom;
  double maxSeconds = 0;
  int64_t maxPlayers = 0;
  for (const LevelStats& s : stats) {
    // Both series share the left axis, so the larger of the two sets its range.
    maxSeconds = std::max({maxSeconds, s.medianMs / 1000.0, static_cast<double>(s.p90Ms) / 1000.0});
    maxPlayers = std::max(maxPlayers, s.players);
  }
  const double secondStep = NiceStep(maxSeconds);
  // The axis ends on a whole step: 37 seconds with a step of 10 give 40. The lower bound of one
  // step keeps the top above 0 when all times are 0 or there are none, since ySeconds divides by
  // it.
  const double secondTop = std::max(secondStep, std::ceil(maxSeconds / secondStep) * secondStep);
  const double playerStep = NiceStep(static_cast<double>(maxPlayers));
  const double playerTop =
      std::max(playerStep, std::ceil(static_cast<double>(maxPlayers) / playerStep) * playerStep);
  const size_t n = stats.size();
  // Without levels the full width stands in, which avoids a division by zero; the axes and legend
  // are still drawn.
  const double column = n ? plotW / static_cast<double>(n) : plotW;
  // The middle of column i. With 8 levels a column is 824 / 8 = 103 wide, so the first middle is
  // at 64 + 51.5 = 115.5.
  auto x = [&](size_t i) { return kLeft + column * (static_cast<double>(i) + 0.5); };
  // SVG's y grows downwards, so 0 seconds lands at 384, the bottom of the plot, and secondTop at
  // 48, its top.
  auto ySeconds = [&](double s) { return kTop + plotH - plotH * s / secondTop; };
  auto yPlayers = [&](double p) { return kTop + plotH - plotH * p / playerTop; };

  std::string out;
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(kWidth) + "\" height=\"" + Num(kHeight) +
         "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(kHeight) +
         "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  out += "<text x=\"" + Num(kLeft) +
         "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">Solving time per level" +
         std::string(n ? "" : " (no level times yet)") + "</text>\n";
  // Grid and the left axis, in seconds.
  for (double v = 0; v <= secondTop + 1e-9; v += secondStep) {
    const std::string y = Num(ySeconds(v));
    out += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + y + "\" x2=\"" + Num(kLeft + plotW) + "\" y2=\"" + y +
           "\" stroke=\"#e0e0e0\"/>\n";
    out += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(ySeconds(v) + 4) + "\" text-anchor=\"end\">" +
           AxisLabel(v) + "</text>\n";
  }
  // The small allowance keeps the topmost label when repeated adding of a fractional step ends
  // slightly above playerTop.
  for (double v = 0; v <= playerTop + 1e-9; v += playerStep)
    out += "<text x=\"" + Num(kLeft + plotW + 6) + "\" y=\"" + Num(yPlayers(v) + 4) + "\" fill=\"#7a8aa0\">" +
           AxisLabel(v) + "</text>\n";
  out += "<text transform=\"translate(16 " + Num(kTop + plotH / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">seconds to solve</text>\n";
  out += "<text transform=\"translate(" + Num(kWidth - 14) + " " + Num(kTop + plotH / 2) +
         ") rotate(90)\" text-anchor=\"middle\" fill=\"#7a8aa0\">players who reached it</text>\n";
  // Players as bars behind the lines.
  for (size_t i = 0; i < n; ++i) {
    const double top = yPlayers(static_cast<double>(stats[i].players));
    // The bar takes 70% of its column, centred on x(i), and reaches from its top down to the base
    // line.
    out += "<rect x=\"" + Num(x(i) - column * 0.35) + "\" y=\"" + Num(top) + "\" width=\"" +
           Num(column * 0.7) + "\" height=\"" + Num(kTop + plotH - top) +
           "\" fill=\"#dbe4ef\"><title>level " + std::to_string(stats[i].level) + ": " +
           std::to_string(stats[i].players) + " players, " + std::to_string(stats[i].wins) +
           " wins</title></rect>\n";
  }
  // Draws one series as a line with a dot at each level; `value` picks the seconds out of a
  // LevelStats. The dots also make a single level visible, where the line has only one point.
  auto line = [&](const char* colour, auto value) {
    std::string points;
    for (size_t i = 0; i < n; ++i) points += Num(x(i)) + "," + Num(ySeconds(value(stats[i]))) + " ";
    out += "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"2\" points=\"" +
           points + "\"/>\n";
    for (size_t i = 0; i < n; ++i)
      out += "<circle cx=\"" + Num(x(i)) + "\" cy=\"" + Num(ySeconds(value(stats[i]))) +
             "\" r=\"2.5\" fill=\"" + colour + "\"/>\n";
  };
  // The p90 goes first so that the median stays on top where they meet.
  line("#d9822b", [](const LevelStats& s) { return static_cast<double>(s.p90Ms) / 1000.0; });
  line("#2b6cd9", [](const LevelStats& s) { return s.medianMs / 1000.0; });
  // Level numbers, thinned out so they never overlap.
  const size_t every = std::max<size_t>(1, static_cast<size_t>(std::ceil(28.0 / std::max(column, 1e-9))));
  for (size_t i = 0; i < n; i += every)
    out += "<text x=\"" + Num(x(i)) + "\" y=\"" + Num(kTop + plotH + 16) + "\" text-anchor=\"middle\">" +
           std::to_string(stats[i].level) + "</text>\n";
  out += "<text x=\"" + Num(kLeft + plotW / 2) + "\" y=\"" + Num(kHeight - 14) +
         "\" text-anchor=\"middle\">level</text>\n";
  // Drawn after the bars and lines, so the base line covers their lower edge.
  out += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kTop + plotH) + "\" x2=\"" + Num(kLeft + plotW) +
         "\" y2=\"" + Num(kTop + plotH) + "\" stroke=\"#444444\"/>\n";
  // The legend.
  const double lx = kLeft + plotW - 300;
  // The colours here repeat those given to line() and the bars, and have to change together with
  // them.
  out += "<line x1=\"" + Num(lx) + "\" y1=\"20\" x2=\"" + Num(lx + 20) +
         "\" y2=\"20\" stroke=\"#2b6cd9\" stroke-width=\"2\"/><text x=\"" + Num(lx + 26) +
         "\" y=\"24\">median</text>\n";
  out += "<line x1=\"" + Num(lx + 90) + "\" y1=\"20\" x2=\"" + Num(lx + 110) +
         "\" y2=\"20\" stroke=\"#d9822b\" stroke-width=\"2\"/><text x=\"" + Num(lx + 116) +
         "\" y=\"24\">p90</text>\n";
  out += "<rect x=\"" + Num(lx + 160) +
         "\" y=\"14\" width=\"14\" height=\"12\" fill=\"#dbe4ef\"/><text x=\"" + Num(lx + 180) +
         "\" y=\"24\">players</text>\n";
  out += "</svg>\n";
  return out;
}

}  // namespace server
