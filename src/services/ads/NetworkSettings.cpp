/*
 * Converts the simulated network's settings to and from "key=value" text. Parsing cuts off one
 * pair at a time, checks its value against that key's range and stores it in a working copy, which
 * replaces the caller's settings only once the whole text has passed.
 */
#include "services/ads/NetworkSettings.h"

#include <charconv>
#include <cmath>

#include "engine/core/NumberText.h"

namespace ads {
namespace {

// A longer wait than this is a typo, not a slow network.
constexpr double kMaxLatency = 600.0;

// Writes `out` only on success. The whole text must be the number: "1.5s" stops before its end and
// is refused. The isfinite test is needed because from_chars accepts "nan", which would pass both
// range comparisons.
bool ReadNumber(std::string_view text, double minValue, double maxValue, double& out) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value < minValue || value > maxValue)
    return false;
  out = value;
  return true;
}

}  // namespace

bool ParseNetworkSettings(std::string_view text, NetworkSettings& inOut, std::string& error) {
  // Errors return before this copy is written back. A key given twice keeps its later value.
  NetworkSettings next = inOut;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    // For "fill=0.9,seed=7" the pair is "fill=0.9" and "seed=7" stays for the next round.
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    // Lets doubled or trailing commas through.
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    const std::string_view key = pair.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
    const std::string quoted = "'" + std::string(value) + "'";
    if (eq == std::string_view::npos) {
      error = "'" + std::string(pair) + "' is not key=value (keys: latency, fill, showfail, seed, sync)";
      return false;
    }
    if (key == "latency") {
      if (!ReadNumber(value, 0.0, kMaxLatency, next.latency)) {
        error = "latency " + quoted + " is not a number of seconds from 0 to 600";
        return false;
      }
    } else if (key == "fill" || key == "showfail") {
      double& field = key == "fill" ? next.fill : next.showFail;
      if (!ReadNumber(value, 0.0, 1.0, field)) {
        error = std::string(key) + " " + quoted + " is not a share from 0 to 1";
        return false;
      }
    } else if (key == "seed") {
      uint64_t seed = 0;
      // An unsigned target takes no minus sign, so "-1" fails, as does a number beyond 64 bits.
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
        error = "seed " + quoted + " is not a whole number from 0 up";
        return false;
      }
      next.seed = seed;
    } else if (key == "sync") {
      if (value != "0" && value != "1") {
        error = "sync " + quoted + " is not 0 or 1";
        return false;
      }
      next.sync = value == "1";
    } else {
      error = "unknown key '" + std::string(key) + "' (keys: latency, fill, showfail, seed, sync)";
      return false;
    }
  }
  inOut = next;
  return true;
}

// Writes the same keys ParseNetworkSettings reads.
std::string FormatNetworkSettings(const NetworkSettings& s) {
  const auto number = [](double v) { return eng::ShortNumberText(v); };
  return "latency=" + number(s.latency) + ",fill=" + number(s.fill) + ",showfail=" + number(s.showFail) +
         ",seed=" + std::to_string(s.seed) + ",sync=" + (s.sync ? "1" : "0");
}

}  // namespace ads
